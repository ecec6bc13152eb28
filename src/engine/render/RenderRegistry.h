#pragma once

#include <algorithm>
#include <vector>

namespace engine {

/// The live, enabled members of one kind of drawable component, in the order they were enabled, so the
/// renderer walks a list instead of searching the scene every frame. Components add themselves in
/// OnEnable and remove themselves in OnDisable and their destructor.
template <typename T>
class RenderRegistry {
public:
    static void Add(T* member) {
        if (std::find(_members.begin(), _members.end(), member) == _members.end()) {
            _members.push_back(member);
        }
    }
    static void Remove(T* member) { std::erase(_members, member); }
    [[nodiscard]] static const std::vector<T*>& all() { return _members; }

private:
    static inline std::vector<T*> _members;
};

} // namespace engine
