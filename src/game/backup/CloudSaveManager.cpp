/*
 * Moves the save file to and from a backup server under a code whose first six characters are the
 * user name and whose remainder is the password. Upload goes straight to _Upload when DataManager
 * holds a code, otherwise through _GetTransferCode, which stores one first; a code the server does
 * not know sends _Upload back there once. Download checks the typed code, and _Download then
 * restores the file, reloads DataManager and removes the server copy. `_callback`, `id` and `pass`
 * hold the values of one operation at a time, so a new Upload or Download replaces those of the
 * one before.
 */
#include "game/backup/CloudSaveManager.h"

#include "engine/core/Application.h"
#include "game/backup/TransferCodeAnswer.h"
#include "game/core/DataManager.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/UIManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"
#include "platform/net/HttpTask.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/ServerFile.h"
#include "platform/storage/ServerFileProtocol.h"

#include <memory>
#include <string_view>

namespace game {
namespace {

// A usable code must be longer than this, so that a password remains after the split: "ABCDEF12"
// gives the name "ABCDEF" and the password "12", while "ABCDEF" alone is refused.
constexpr std::size_t USER_NAME_LENGTH = 6;
constexpr const char* INVALID_CODE = "Error: Invalid code";

void ShowMessage(const std::string& message) {
    if (UIManager* ui = UIManager::instance()) {
        ui->ShowMessage(message, 0.0f, CloudSaveManager::MESSAGE_HEIGHT, nullptr);
    } else {
        engine::Log::Error("CloudSaveManager", "no UIManager to show a message");
    }
}

// A result popup whose one button has its own label and whose closing, by any button, does `onClose`.
void ShowResult(const std::string& message, TextType button, std::function<void()> onClose) {
    PopupWindow* popup = PopupWindow::instance();
    if (popup == nullptr) {
        engine::Log::Error("CloudSaveManager", "no PopupWindow to show a result");
        // With no window to close, the action runs at once, so a new code still reaches the
        // clipboard and a restore still ends in quitting.
        onClose();
        return;
    }
    popup->SetText(message);
    popup->SetButtonText(LanguageHelper::GetText(button), "", "");
    popup->Show(
        0.0f, nullptr, [onClose = std::move(onClose)](PopupWindow::CLOSE_TYPE) { onClose(); }, false, false,
        CloudSaveManager::MESSAGE_HEIGHT);
}

// The message shows the code in a larger font, sized for a short code. Our codes carry more secret than
// that, so at the message's own size a code would wrap and push the text out of the window: the larger
// font shrinks until the code fits one line of the window's text area.
std::string WithCodeOnOneLine(std::string message, std::size_t codeLength) {
    constexpr std::string_view LARGE = "<size=140>";
    // Canvas units of the text area (less a little), and the width of one character per unit of font
    // size: capitals and figures of the code run about 0.7 of the size, W and M wider.
    constexpr float TEXT_WIDTH = 700.0f;
    constexpr float CHAR_WIDTH_PER_SIZE = 0.8f;
    const std::size_t at = message.find(LARGE);
    // A text without the tag is left alone, and a length of zero would divide by zero below.
    if (at == std::string::npos || codeLength == 0) {
        return message;
    }
    // Rounds down so the line never exceeds the width: 20 characters give 700 / (0.8 * 20) =
    // 43.75, hence size 43. Six characters give 145, which is above 140 and leaves the text as it
    // was.
    const int fitting = static_cast<int>(TEXT_WIDTH / (CHAR_WIDTH_PER_SIZE * static_cast<float>(codeLength)));
    if (fitting >= 140) {
        return message;
    }
    return message.replace(at, LARGE.size(), "<size=" + std::to_string(fitting) + ">");
}

// Joins text and number with a hyphen: "Busy" with code 503 becomes "Busy-503". Both the popups
// and the analytics entries use this form.
std::string ErrorMessage(const platform::ServerFileResult& result) {
    return result.error + "-" + std::to_string(result.errorCode);
}

std::string FailureMessageOf(const platform::ServerFileResult& result) {
    return CloudSaveManager::FailureMessage(result.errorCode == platform::server_file::UNREACHABLE,
                                            ErrorMessage(result));
}

// The ServerFile is a temporary that ends with the calling statement; a routine keeps only the
// operation object it got from it.
platform::ServerFile FileClient() {
    return platform::ServerFile(
        platform::ServerFileSettings::FromBuildSettings(platform::BuildSettings::Current()));
}

// Waits until the operation reports done. The condition holds a reference, so pass a named local
// of the routine, which lives on across the wait, and not a temporary.
template <typename Operation>
engine::RoutineAwaiter Finished(const Operation& operation) {
    return engine::Until([&operation] { return operation->done(); });
}

} // namespace

std::string CloudSaveManager::FailureMessage(bool unreachable, const std::string& detail) {
    constexpr const char* DETAIL_SIZE = "28";
    const TextType sentence =
        unreachable ? TextType::MessageServerUnreachable : TextType::MessageTransferFailed;
    return LanguageHelper::GetText(sentence) + "\n\n<size=" + DETAIL_SIZE + ">" + detail + "</size>";
}

// The length is passed separately because the code can no longer be told from the words around it
// once it is formatted in.
std::string CloudSaveManager::BackupCompletedMessage(const std::string& code) {
    return WithCodeOnOneLine(Format(LanguageHelper::GetText(TextType::BackupCompleted), code), code.size());
}

// An empty std::function would throw when called, hence the test. The callback stays stored
// afterwards, until the next Upload or Download replaces it.
void CloudSaveManager::RunCallback() {
    if (_callback) {
        _callback();
    }
}

void CloudSaveManager::Upload(std::function<void()> callback) {
    // Must be stored before a routine starts, because the routines report their end through the
    // member.
    _callback = std::move(callback);
    if (DataManager::transferCode().empty()) {
        StartRoutine(_GetTransferCode());
        AnalyticsManager::Log("ClickDataTransferUpload", "message", "noCode");
    } else {
        StartRoutine(_Upload());
        AnalyticsManager::Log("ClickDataTransferUpload", "message", "upload");
    }
}

engine::Routine CloudSaveManager::_GetTransferCode() {
    const platform::BuildSettings& settings = platform::BuildSettings::Current();
    platform::HttpRequest request;
    request.url = platform::JoinUrl(settings.backupServerUrl, settings.transferCodeScript);
    request.secretHeaders.emplace_back(std::string(platform::server_file::API_KEY_HEADER),
                                       settings.backupApiKey);
    request.caFile = settings.backupCaFile;
    // A limit well above the longest code leaves room for an error text; ReadTransferCodeAnswer
    // still refuses a body over MAX_CODE_LENGTH as a code.
    request.maxResponseBytes = platform::server_file::MAX_CODE_LENGTH * 16;
    // The request is moved into the task's function, so the work does not depend on this routine's
    // local variable. The cancel flag is handed on to PerformHttp.
    auto task = std::make_unique<platform::HttpTask<platform::HttpResponse>>(
        [request = std::move(request)](const std::atomic<bool>& cancel) {
            return platform::PerformHttp(request, &cancel);
        });
    co_await Finished(task);

    const TransferCodeAnswer answer = ReadTransferCodeAnswer(task->result());
    if (!answer.error.empty()) {
        // The callback comes before the message here and in the other routines: the transfer
        // dialog uses it to take down its loading cover, which should be gone when the popup
        // appears.
        RunCallback();
        ShowMessage(FailureMessage(!task->result().completed, answer.error));
        AnalyticsManager::Log("GetTransferCode", "message", answer.error);
    } else if (!answer.code.empty()) {
        // Stored first, since _Upload reads the code from DataManager. The callback is not run on
        // this path; _Upload does that when it ends.
        DataManager::set_transferCode(answer.code);
        // Passing false stops a loop: if the server does not know even this fresh code, _Upload
        // reports the failure instead of asking for another.
        StartRoutine(_Upload(false));
    } else {
        RunCallback();
        ShowMessage(FailureMessage(false, "Error: Failed to get transfer code."));
        AnalyticsManager::Log("GetTransferCode", "message", "Error: Failed to get transfer code");
    }
}

engine::Routine CloudSaveManager::_Upload(bool mayRenewCode) {
    const std::string code = DataManager::transferCode();
    if (code.size() <= USER_NAME_LENGTH) {
        RunCallback();
        ShowMessage(INVALID_CODE);
        AnalyticsManager::Log("Upload", "message", INVALID_CODE);
        co_return;
    }
    id = code.substr(0, USER_NAME_LENGTH);
    pass = platform::Secret(code.substr(USER_NAME_LENGTH));
    auto upload = FileClient().Upload(platform::SaveStore::Default(), id, pass);
    co_await Finished(upload);
    // Finish is called only once done() has become true, and its result decides everything below.
    const platform::ServerFileResult result = upload->Finish();

    if (result.failed && result.errorCode == platform::server_file::NOT_FOUND) {
        // The server no longer knows this code: its backup was restored elsewhere, which spends it. The
        // backup goes on under a new code at once rather than failing once with the server's words.
        DataManager::set_transferCode("");
        AnalyticsManager::Log("Upload", "message", ErrorMessage(result));
        if (mayRenewCode) {
            // Leaves without running the callback, because the routine started here carries the
            // operation on and will run it at its own end.
            StartRoutine(_GetTransferCode());
            co_return;
        }
    }
    RunCallback();
    if (result.failed) {
        ShowMessage(FailureMessageOf(result));
        // NOT_FOUND was already logged above, before the code was dropped, so logging it here
        // would count it twice.
        if (result.errorCode != platform::server_file::NOT_FOUND) {
            AnalyticsManager::Log("Upload", "message", ErrorMessage(result));
        }
        co_return;
    }
    // The closure holds its own copy of the code, as the popup may be closed long after this
    // routine has ended.
    ShowResult(BackupCompletedMessage(code), TextType::BtnCopy,
               [code] { engine::Application::set_clipboard(code); });
    AnalyticsManager::Log("Upload", "message", "success");
}

// The typed code reaches _Download through `id` and `pass`, so the reference need not outlive this
// call. A code of six characters or fewer is answered before returning, with the callback run
// inside the call.
void CloudSaveManager::Download(std::function<void()> callback, const std::string& code) {
    _callback = std::move(callback);
    if (code.size() <= USER_NAME_LENGTH) {
        RunCallback();
        ShowMessage(INVALID_CODE);
        AnalyticsManager::Log("Download", "message", INVALID_CODE);
        return;
    }
    id = code.substr(0, USER_NAME_LENGTH);
    pass = platform::Secret(code.substr(USER_NAME_LENGTH));
    StartRoutine(_Download());
}

engine::Routine CloudSaveManager::_Download() {
    auto download = FileClient().Download(platform::SaveStore::Default(), id, pass);
    co_await Finished(download);
    const platform::ServerFileResult result = download->Finish();

    RunCallback();
    if (result.failed) {
        const bool notFound = result.errorCode == platform::server_file::NOT_FOUND;
        // An unknown code is an ordinary typing mistake and gets its own sentence without the
        // technical detail, which goes only to the log.
        ShowMessage(notFound ? LanguageHelper::GetText(TextType::DataNotFound) : FailureMessageOf(result));
        AnalyticsManager::Log("Download", "message", ErrorMessage(result));
        co_return;
    }
    // The values cached in this run belong to the old file; a write from them before the quit would
    // overwrite what was just restored.
    DataManager::Reload();
    ShowResult(LanguageHelper::GetText(TextType::RestoreCompleted), TextType::BtnQuit,
               [] { engine::Application::Quit(); });
    AnalyticsManager::Log("Download", "message", "success");
    // Comes after Reload on purpose to be noted: _DeleteBackup takes the code from the reloaded
    // DataManager, not from `id` and `pass`.
    DeleteBackup();
}

void CloudSaveManager::DeleteBackup() {
    StartRoutine(_DeleteBackup());
}

// Works silently: it runs no callback and shows no message, so the restore popup stays
// undisturbed. Name and password are kept in locals, which leaves `id` and `pass` as the last
// operation set them.
engine::Routine CloudSaveManager::_DeleteBackup() {
    const std::string code = DataManager::transferCode();
    if (code.size() <= USER_NAME_LENGTH) {
        co_return;
    }
    const std::string userName = code.substr(0, USER_NAME_LENGTH);
    auto removal = FileClient().Delete(platform::SaveStore::Default(), userName,
                                       platform::Secret(code.substr(USER_NAME_LENGTH)));
    co_await Finished(removal);
    const platform::ServerFileResult result = removal->Finish();
    // After a failure the stored code is kept, so it still names the server copy.
    if (result.failed) {
        AnalyticsManager::Log("DeleteBackup", "message", ErrorMessage(result));
        co_return;
    }
    // With the code cleared, the next Upload requests a new one.
    DataManager::set_transferCode("");
    AnalyticsManager::Log("DeleteBackup", "message", "success");
}

} // namespace game
