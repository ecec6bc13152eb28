#include "game/time/TimeServer.h"

#include "engine/core/DeviceClock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

TEST(TimeServer, BeforeAnySynchronisationTheDateIsTheDeviceClock) {
    engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(
        std::chrono::sys_days{std::chrono::year{2024} / 3 / 16} + 12h, -5h));
    EXPECT_FALSE(game::TimeServer::succeeded());
    const game::DateTime now = game::TimeServer::currentDate();
    EXPECT_EQ(now, game::DateTime(2024, 3, 16, 7));
    EXPECT_EQ(now.Kind(), game::DateTimeKind::Local);
    engine::DeviceClock::Set(nullptr);
}

} // namespace
