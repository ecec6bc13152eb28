/*
 * Keeps the installed notifications object in a function-local static that owns it; Set destroys
 * the previous object, so references obtained from Current must not be kept across it.
 */
#include "platform/sdk/Notifications.h"

#include "platform/sdk/RecordedNotifications.h"

namespace platform {
namespace {

std::unique_ptr<Notifications>& Installed() {
    static std::unique_ptr<Notifications> installed;
    return installed;
}

} // namespace

Notifications& Notifications::Current() {
    std::unique_ptr<Notifications>& installed = Installed();
    if (installed == nullptr) {
        installed = std::make_unique<RecordedNotifications>();
    }
    return *installed;
}

void Notifications::Set(std::unique_ptr<Notifications> notifications) {
    Installed() = std::move(notifications);
}

} // namespace platform
