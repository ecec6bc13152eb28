#pragma once

#include "engine/core/Component.h"

namespace game {

/// A component that initialises itself once, on first use rather than at creation.
class ComponentWithInit : public engine::Component {
public:
    /// The first call keeps the component's object alive across scene changes, runs Init and marks the
    /// component initialised; later calls do nothing.
    void InitIfNeeded();
    [[nodiscard]] bool isInitialized() const { return _isInitialized; }

protected:
    virtual void Init() {}

    bool _isInitialized = false;
};

} // namespace game
