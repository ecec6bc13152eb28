#include "app/App.h"
#include "platform/sdk/DesktopNotifications.h"
#include "platform/sdk/Services.h"
#include "platform/settings/DataFolder.h"
#include "scene/MainScene.h"
#include "scene/ServicesCanvas.h"
#include "scene/TankPictures.h"

#include <memory>

int main(int argc, char** argv) {
    auto parsed = app::ParseOptions(argc, argv);
    if (auto* exit = std::get_if<app::ExitNow>(&parsed)) {
        return exit->code;
    }
    const app::Options& options = std::get<app::Options>(parsed);
    const int code = app::Run(
        options,
        [&options](engine::Scene& scene) {
            // Headless runs are rehearsals and a screensaver is only watched: their reminders are only
            // recorded, never put on the desktop.
            if (!options.headless && !options.screensaver) {
                platform::DesktopNotificationsDef desktop;
                desktop.shownIdFile = platform::DataFolder::path() / "reminder-id";
                platform::Notifications::Set(
                    std::make_unique<platform::DesktopNotifications>(std::move(desktop)));
            }
            scene::InstallDesktopServices();
            scene::BuildMainScene(scene);
        },
        scene::StartPaintingTankPictures);
    // The services end before the process does: analytics sends its last batch while it may.
    platform::Services::Set({});
    return code;
}
