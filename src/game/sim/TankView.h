#pragma once

#include <functional>
#include <vector>

namespace game {

// What the tank's animals and food read of the main screen: its orientation, the sideways limit of
// sinking food, whether the tank is in plain view, the feeding bonus and the rotation event. The main
// screen controller implements it; until then BasicTankView stands in.
class ITankView {
public:
    using RotationHandler = std::function<void()>;

    virtual ~ITankView() = default;

    [[nodiscard]] virtual bool isPortrait() const = 0;
    // Half-width within which sinking food must stay, in world units.
    [[nodiscard]] virtual float foodMaxX() const = 0;
    // Clock mode off, no rewarded video playing and no popup, shop or options screen open.
    [[nodiscard]] virtual bool IsPlainView() const = 0;
    // A bite raised the satiety from below 100 to exactly 100.
    virtual void ShowFeedBonus() = 0;
    // The handler runs after every layout pass; the returned id unsubscribes it.
    virtual int SubscribeScreenRotation(RotationHandler handler) = 0;
    virtual void UnsubscribeScreenRotation(int id) = 0;
};

// A tank view with settable values: portrait, food limit 0.7, plain view unless covered or in clock mode.
class BasicTankView final : public ITankView {
public:
    [[nodiscard]] bool isPortrait() const override { return portrait; }
    [[nodiscard]] float foodMaxX() const override { return foodLimitX; }
    [[nodiscard]] bool IsPlainView() const override;
    void ShowFeedBonus() override { ++feedBonusCount; }
    int SubscribeScreenRotation(RotationHandler handler) override;
    void UnsubscribeScreenRotation(int id) override;

    // Sets the orientation and fires the rotation event, as a layout pass does.
    void Rotate(bool toPortrait);
    [[nodiscard]] std::size_t subscriberCount() const { return _handlers.size(); }

    bool portrait = true;
    float foodLimitX = 0.7f;
    // An overlay or a rewarded video covers the tank.
    bool covered = false;
    int feedBonusCount = 0;

private:
    struct Subscriber {
        int id;
        RotationHandler handler;
    };
    std::vector<Subscriber> _handlers;
    int _nextId = 1;
};

// The tank view the simulation talks to: the one installed, else a process-wide BasicTankView.
class TankView {
public:
    [[nodiscard]] static ITankView& Current();
    // nullptr goes back to the basic view.
    static void Install(ITankView* view) { _installed = view; }
    [[nodiscard]] static BasicTankView& Basic();

private:
    static inline ITankView* _installed = nullptr;
};

} // namespace game
