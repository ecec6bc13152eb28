#pragma once

#include <string>
#include <typeinfo>

namespace game {

/// The unqualified class name of T ("BoidsManager" for game::BoidsManager), for log lines.
std::string UnqualifiedTypeName(const char* mangledName);

template <typename T>
std::string TypeName() {
    return UnqualifiedTypeName(typeid(T).name());
}

} // namespace game
