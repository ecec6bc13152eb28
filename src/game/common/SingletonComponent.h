#pragma once

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/common/ComponentWithInit.h"
#include "game/common/TypeName.h"

namespace game {

/// A scene component of which there is one: `T::instance()` finds it on first use and initialises it.
/// Derive as `class BoidsManager : public SingletonComponent<BoidsManager>`.
template <typename T>
class SingletonComponent : public ComponentWithInit {
public:
    /// The first live component of type T in the scene, found once and then kept until it is destroyed;
    /// initialised on the way. Without one, logs "<T> is nothing" and returns nullptr.
    static T* instance() {
        T* known = _instance.get();
        if (known == nullptr) {
            engine::Scene* scene = engine::Scene::CurrentOrNull();
            known = scene != nullptr ? scene->FindObjectOfType<T>() : nullptr;
            _instance = known;
            if (known == nullptr) {
                engine::Log::Error("Singleton", TypeName<T>() + " is nothing");
                return nullptr;
            }
        }
        known->InitIfNeeded();
        return known;
    }

protected:
    SingletonComponent() {
        // A second one is a mistake in the scene; it is reported and left in place, and instance keeps
        // returning the first.
        engine::Scene* scene = engine::Scene::CurrentOrNull();
        if (scene != nullptr && scene->FindObjectOfType<T>(true) != nullptr) {
            engine::Log::Error("Singleton", TypeName<T>() + " is duplicated");
        }
    }

private:
    static inline engine::Handle<T> _instance;
};

} // namespace game
