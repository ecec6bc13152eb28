// Scene tests run the trusted clock as the app does; with these settings it asks no server at all, so
// the suite never reaches the network. The clock's own tests point it at servers on loopback.

#include "scene/OfflineClock.h"

#include "platform/settings/BuildSettings.h"

#include <gtest/gtest.h>

namespace scene {

void UseOfflineClock() {
    platform::BuildSettings settings = platform::BuildSettings::Current();
    settings.ntpServers.clear();
    settings.daytimeServer.clear();
    platform::BuildSettings::SetCurrent(std::move(settings));
}

namespace {

class OfflineClock : public ::testing::Environment {
public:
    void SetUp() override { UseOfflineClock(); }
};

[[maybe_unused]] const auto* const offline = ::testing::AddGlobalTestEnvironment(new OfflineClock);

} // namespace
} // namespace scene
