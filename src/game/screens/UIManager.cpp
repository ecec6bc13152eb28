#include "game/screens/UIManager.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "game/core/DataManager.h"
#include "game/services/GDPRManager.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"
#include "game/time/TimeServer.h"

namespace game {
namespace {

constexpr float START_MESSAGE_DELAY = 0.3f;
constexpr float WHATS_NEW_HEIGHT = 776.0f;
constexpr float INSTRUCTION_HEIGHT = 800.0f;
constexpr float QUIT_HEIGHT = 676.0f;
constexpr float FRESH_TANK_HEIGHT = 800.0f;

float RealTime() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

} // namespace

UIManager::UIManager(UIManagerRefs refs) : _refs(std::move(refs)) {
    _instance = this;
    // A new scene is a new run of the main screen.
    resolutionChanged = 0;
}

UIManager::~UIManager() = default;

void UIManager::Start() {}

void UIManager::Update() {
    if (!GDPRManager::Initialized || GDPRManager::IsShowing) {
        return;
    }
    if (resolutionChanged < 2) {
        if (resolutionChanged == 1) {
            if (TimeServer* clock = GetComponent<TimeServer>()) {
                clock->SyncDate();
            }
            StartRoutine(OnStart());
        }
        ++resolutionChanged;
        return;
    }
    if (engine::Input::GetMouseButtonDown()) {
        mouseDownTime = RealTime();
    }
    CheckBackButton();
}

engine::Routine UIManager::OnStart() {
    co_await engine::NextFrame();
    if (const std::optional<std::filesystem::path> aside = DataManager::SetAsideSaveFile()) {
        // The user learns first that the tank is new and where the old one went; the usual start
        // message follows when this one closes.
        // The folder and the file name on lines of their own: a path has no spaces to wrap at.
        const std::string where = (aside->parent_path() / "").string() + "\n" + aside->filename().string();
        ShowMessage(Format(LanguageHelper::GetText(TextType::MessageFreshTank), where), START_MESSAGE_DELAY,
                    FRESH_TANK_HEIGHT, [](PopupWindow::CLOSE_TYPE) {
                        if (UIManager* ui = instance()) {
                            ui->ShowStartMessage();
                        }
                    });
    } else {
        ShowStartMessage();
    }
}

void UIManager::ShowStartMessage() {
    const std::string& version = engine::Application::version();
    if (DataManager::tutorial_status() != 0 && version != DataManager::whatsNewVersion()) {
        ShowMessage(LanguageHelper::GetText(TextType::WhatsNew), START_MESSAGE_DELAY, WHATS_NEW_HEIGHT,
                    nullptr);
        DataManager::set_whatsNewVersion(version);
        DataManager::set_reward_watch_count(0);
    }
    if (DataManager::tutorial_status() == 0) {
        ShowMessage(LanguageHelper::GetText(TextType::Instruction), START_MESSAGE_DELAY, INSTRUCTION_HEIGHT,
                    [](PopupWindow::CLOSE_TYPE) { DataManager::set_tutorial_status(1); });
        DataManager::set_whatsNewVersion(version);
    }
}

void UIManager::SetMouseDownTime() {
    mouseDownTime = RealTime() - 2.0f;
}

void UIManager::ShowMessage(const std::string& message, float delay, float windowHeight,
                            PopupWindow::EndCallback end_callback) {
    PopupWindow* popup = PopupWindow::instance();
    if (popup == nullptr) {
        return;
    }
    popup->SetText(message);
    popup->SetButtonText(LanguageHelper::GetText(TextType::BtnOK), "", "");
    popup->Show(delay, nullptr, std::move(end_callback), false, false, windowHeight);
}

void UIManager::CheckBackButton() {
    if (!engine::Input::backKeyDown()) {
        return;
    }
    PopupWindow* popup = PopupWindow::instance();
    if (popup != nullptr && popup->isActive()) {
        popup->OnBackKey();
        return;
    }
    if (popup == nullptr) {
        return;
    }
    popup->SetText(LanguageHelper::GetText(TextType::MessageConfirmQuit));
    popup->SetButtonText(LanguageHelper::GetText(TextType::BtnQuit),
                         LanguageHelper::GetText(TextType::BtnCancel), "");
    popup->Show(
        0.0f, nullptr,
        [](PopupWindow::CLOSE_TYPE type) {
            if (type == PopupWindow::CLOSE_TYPE::OK) {
                engine::Application::Quit();
            }
        },
        true, false, QUIT_HEIGHT);
}

} // namespace game
