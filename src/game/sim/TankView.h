#pragma once

#include <functional>

namespace game {

// What the tank's animals and food read of the main screen: its orientation, the sideways limit of
// sinking food, whether the tank is in plain view, the feeding bonus and the rotation event. The main
// screen controller serves it.
class ITankView {
public:
    using RotationHandler = std::function<void()>;

    virtual ~ITankView() = default;

    [[nodiscard]] virtual bool IsPortraitView() const = 0;
    // Half-width within which sinking food must stay, in world units.
    [[nodiscard]] virtual float FoodLimitX() const = 0;
    // Clock mode off, no rewarded video playing and no popup, shop or options screen open.
    [[nodiscard]] virtual bool IsPlainView() const = 0;
    // A bite raised the satiety from below 100 to exactly 100.
    virtual void ShowFeedBonus() = 0;
    // The handler runs after every layout pass; the returned id unsubscribes it.
    virtual int SubscribeScreenRotation(RotationHandler handler) = 0;
    virtual void UnsubscribeScreenRotation(int id) = 0;
};

// The tank view the simulation talks to: the main screen of the running scene, or none (a tank without
// a screen, as tools and tests may build).
class TankView {
public:
    [[nodiscard]] static ITankView* Current() { return _installed; }
    // nullptr: no screen.
    static void Install(ITankView* view) { _installed = view; }

    // What the animals read; without a screen the tank is held in portrait and in plain view.
    [[nodiscard]] static bool IsPortrait() { return _installed == nullptr || _installed->IsPortraitView(); }
    [[nodiscard]] static float FoodLimitX() {
        return _installed != nullptr ? _installed->FoodLimitX() : NO_SCREEN_FOOD_LIMIT_X;
    }
    [[nodiscard]] static bool IsPlainView() { return _installed == nullptr || _installed->IsPlainView(); }
    static void ShowFeedBonus() {
        if (_installed != nullptr) {
            _installed->ShowFeedBonus();
        }
    }

    static constexpr float NO_SCREEN_FOOD_LIMIT_X = 0.7f;

private:
    static inline ITankView* _installed = nullptr;
};

} // namespace game
