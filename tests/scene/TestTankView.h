#pragma once

#include "game/sim/TankView.h"

#include <algorithm>
#include <vector>

namespace scene {

// A tank view whose values a test sets, installed over the main screen for tests of the animals: it
// turns when told, counts the feeding bonuses and covers the tank on request.
class TestTankView final : public game::ITankView {
public:
    [[nodiscard]] bool IsPortraitView() const override { return portrait; }
    [[nodiscard]] float FoodLimitX() const override { return foodLimitX; }
    [[nodiscard]] bool IsPlainView() const override { return !covered; }
    void ShowFeedBonus() override { ++feedBonusCount; }
    int SubscribeScreenRotation(RotationHandler handler) override {
        _handlers.push_back({_nextId, std::move(handler)});
        return _nextId++;
    }
    void UnsubscribeScreenRotation(int id) override {
        std::erase_if(_handlers, [id](const Subscriber& s) { return s.id == id; });
    }

    // Sets the orientation and fires the rotation event, as a layout pass does.
    void Rotate(bool toPortrait) {
        portrait = toPortrait;
        const std::vector<Subscriber> handlers = _handlers;
        for (const Subscriber& subscriber : handlers) {
            subscriber.handler();
        }
    }
    void Reset() {
        portrait = true;
        foodLimitX = 0.7f;
        covered = false;
        feedBonusCount = 0;
        _handlers.clear();
    }

    bool portrait = true;
    float foodLimitX = 0.7f;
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

inline TestTankView& TestView() {
    static TestTankView view;
    return view;
}

} // namespace scene
