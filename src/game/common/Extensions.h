#pragma once

#include "engine/core/Random.h"

#include <cstddef>
#include <utility>

namespace game {

/// Small helpers on standard containers.
struct Extensions {
    /// Permutes `list` in place with the shared random generator: for i from count - 1 down to 1, swap
    /// elements i and Ri(0, i + 1).
    template <typename List>
    static void Shuffle(List& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            int j = engine::Ri(0, i + 1);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }
};

} // namespace game
