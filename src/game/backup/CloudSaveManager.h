#pragma once

#include "engine/core/Routine.h"
#include "game/common/SingletonComponent.h"
#include "platform/settings/BuildSettings.h"

#include <functional>
#include <string>

namespace game {

// Backs the save file up to the backup server under a transfer code and restores it from there. The
// network work runs on worker threads; the routines wait for it without holding up the frame loop. Every
// outcome ends in `_callback` and a message popup; the transfer code itself is never logged.
class CloudSaveManager : public SingletonComponent<CloudSaveManager> {
public:
    // Backs the save file up, getting a transfer code first when there is none.
    void Upload(std::function<void()> callback);
    // Restores the save file kept under `code`, as typed.
    void Download(std::function<void()> callback, const std::string& code);
    // Deletes the server copy kept under the current transfer code.
    void DeleteBackup();

    // Run when an operation has finished, successfully or not.
    std::function<void()> _callback;
    // User name and password of the last operation.
    std::string id;
    platform::Secret pass;

    // The window height of every result popup.
    static constexpr float MESSAGE_HEIGHT = 676.0f;

    // What a failed operation shows: a sentence in the user's language, then the operation's own error
    // text in small type.
    [[nodiscard]] static std::string FailureMessage(bool unreachable, const std::string& detail);
    // What a finished backup shows: the text with the code on a line of its own, in a font that keeps
    // the code on that one line.
    [[nodiscard]] static std::string BackupCompletedMessage(const std::string& code);

private:
    engine::Routine _GetTransferCode();
    // `mayRenewCode`: a code the server no longer knows is replaced by a new one, once.
    engine::Routine _Upload(bool mayRenewCode = true);
    engine::Routine _Download();
    engine::Routine _DeleteBackup();

    void RunCallback();
};

} // namespace game
