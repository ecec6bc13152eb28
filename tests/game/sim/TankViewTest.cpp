/*
 * Two things are checked: how a view tells its subscribers of a rotation, and how the current
 * view, a global, is replaced and put back.
 */
#include "game/sim/TankView.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(TankViewTest, TheRotationEventReachesEachSubscriberUntilItLeaves) {
    BasicTankView view;
    int first = 0;
    int second = 0;
    const int a = view.SubscribeScreenRotation([&] { ++first; });
    // Declared before the handler, which captures it by reference: the id is known only after
    // subscribing.
    int b = 0;
    b = view.SubscribeScreenRotation([&] {
        ++second;
        // A handler may leave while the event runs.
        view.UnsubscribeScreenRotation(b);
    });
    view.Rotate(false);
    EXPECT_FALSE(view.isPortrait());
    view.Rotate(true);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    view.UnsubscribeScreenRotation(a);
    EXPECT_EQ(view.subscriberCount(), 0u);
}

TEST(TankViewTest, TheInstalledViewReplacesTheBasicOne) {
    BasicTankView mine;
    mine.foodLimitX = 1.2f;
    TankView::Install(&mine);
    EXPECT_FLOAT_EQ(TankView::Current().foodMaxX(), 1.2f);
    // Null brings the basic view back; otherwise Current would refer to a local that is about to
    // end.
    TankView::Install(nullptr);
    EXPECT_EQ(&TankView::Current(), &TankView::Basic());
    EXPECT_FLOAT_EQ(TankView::Current().foodMaxX(), 0.7f);
}

} // namespace
} // namespace game
