/*
 * Checks the order in which OpenScreens lists and closes screens, using fake screens whose state
 * is a flag in a map and whose close action clears that flag and records the name.
 */
#include "game/screens/OpenScreens.h"

#include <gtest/gtest.h>
#include <map>

namespace game {
namespace {

// Screens whose open flags the test sets; the back key closes the one it reaches and says which.
class OpenScreensTest : public ::testing::Test {
protected:
    // The lambdas keep their own copy of the name, as the argument may be a temporary.
    OpenScreens::Screen Make(const std::string& name) {
        open[name] = false;
        return {name, [this, name] { return open[name]; },
                [this, name] {
                    open[name] = false;
                    closed.push_back(name);
                }};
    }

    std::map<std::string, bool> open;
    std::vector<std::string> closed;
};

TEST_F(OpenScreensTest, TheBackKeyClosesTheTopmostOpenScreenFirstAndAScreenAddedUnderAnotherStaysUnderIt) {
    OpenScreens screens;
    screens.AddBottom(Make("popup"));
    screens.AddBottom(Make("options"));
    screens.AddBottom(Make("shop"));
    screens.AddUnder("popup", Make("dialog"));
    // An unknown name puts the screen at the very bottom, giving popup, dialog, options, shop,
    // last. The shop is left closed and must be passed over.
    screens.AddUnder("nothing of that name", Make("last"));

    EXPECT_FALSE(screens.AnyOpen());
    EXPECT_FALSE(screens.Back()) << "nothing open: the key is left to the caller";

    for (const char* name : {"last", "options", "dialog", "popup"}) {
        open[name] = true;
    }
    EXPECT_EQ(screens.OpenNames(), (std::vector<std::string>{"popup", "dialog", "options", "last"}));
    while (screens.Back()) {
    }
    EXPECT_EQ(closed, (std::vector<std::string>{"popup", "dialog", "options", "last"}));
    EXPECT_FALSE(screens.AnyOpen());
}

} // namespace
} // namespace game
