/*
 * Drops food, decides which prompt to show and pays the care bonuses. AutoFeed and FeedByTap both
 * ask CoryTabAvailable whether a drop becomes a pellet for the floor animals or a flake.
 * DecidePrompt turns cleanness and satiety into one prompt at a time, and ShowPrompt and
 * HidePrompt fade it. The bonus popups pay their gold when they close, and the trusted clock's
 * date limits cleaning and feeding to one payment a day. The tutorial status links these parts:
 * cleaning moves it from 1 to 2, the feeding bonus from 2 to 3.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/moss/MossCollider.h"
#include "game/moss/PaintScript.h"
#include "game/screens/Fades.h"
#include "game/screens/HandInstruction.h"
#include "game/screens/UIManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MyReviewManager.h"
#include "game/services/NotificationsManager.h"
#include "game/sim/BoidsManager.h"
#include "game/sim/FoodShrimp.h"
#include "game/sound/SoundManager.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

// The care cycle of the main screen: feeding by tap and automatically, the prompts and the daily
// bonuses.
namespace game {
namespace {

constexpr const char* TAG = "UIManager";
constexpr float BONUS_HEIGHT = 676.0f;
constexpr float CLEANUP_POPUP_DELAY = 1.5f;
constexpr float FEED_POPUP_DELAY = 1.0f;
// A release this soon after its press is a tap; later it was a drag or a long press.
constexpr float TAP_SECONDS = 1.0f;
// Taps on the bottom strip (canvas units) drop nothing: the floor animals' row and the home bar.
constexpr float BOTTOM_STRIP = 100.0f;
// A tapped flake starts at the depth of the middle of the fishes' box; an automatic one at the
// surface, a little in front of the middle.
constexpr float FOOD_DEPTH = 11.1f;
constexpr float AUTO_FEED_Y = 1.335f;
constexpr float AUTO_FEED_Z = 0.75f;
constexpr float AUTO_FEED_HALF_X = 0.6f;
constexpr float AUTO_FEED_HALF_Z = 0.3f;
constexpr int MAX_SINKING_FOOD = 10;
// The alpha is 0, so a prompt starts invisible and ShowPrompt fades it up to 1.
constexpr glm::vec4 PROMPT_COLOUR{96.0f / 255.0f, 1.0f, 1.0f, 0.0f};
constexpr float PROMPT_FADE = 0.3f;
constexpr float PROMPT_DELAY = 0.5f;

float RealTime() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

// Whole calendar days from the date of `from` to the date of `to`.
int CalendarDays(DateTime from, DateTime to) {
    // Both times are cut to their dates first: from 23:50 to 00:10 the next morning counts as 1
    // day. An earlier `to` gives a negative number.
    return (to.Date() - from.Date()).Days();
}

// A bonus is due once the trusted clock's calendar date has passed the stored one.
bool NewDay(DateTime stored) {
    // The same date gives 0, and a stored date ahead of the clock a negative number; neither is
    // due.
    return CalendarDays(stored, TrustedClock::currentDate()) > 0;
}

bool ReviewDue() {
    return DataManager::reviewAsked() == 0 &&
           CalendarDays(DataManager::start_time(), TrustedClock::currentDate()) >= 1;
}

void AddGold(int amount) {
    // Changes the real gold only; the number on screen follows through CountGold.
    DataManager::set_UserGold(DataManager::UserGold() + amount);
}

void ShowBonus(const std::string& message, TextType okLabel, float delay, PopupWindow::StartCallback start,
               PopupWindow::EndCallback end) {
    // Without a popup window neither callback runs.
    PopupWindow* popup = PopupWindow::instance();
    if (popup == nullptr) {
        return;
    }
    popup->SetText(message);
    popup->SetButtonText(LanguageHelper::GetText(okLabel), "", "");
    popup->Show(delay, std::move(start), std::move(end), false, false, BONUS_HEIGHT);
}

void PlaySound(SoundType type) {
    if (SoundManager* sound = SoundManager::instance()) {
        sound->Play(type, false, 1.0f, false, 0.0f);
    }
}

} // namespace

// Call this once per actual drop: for automatic feeding it also advances `autoFeedTabCount`.
bool UIManager::CoryTabAvailable(bool isAutoFeed) {
    const int dwellers = BoidsManager::shrimpCount();
    if (DataManager::tutorial_status() < 3 || dwellers < 1) {
        return false;
    }
    // The limit is in canvas units and the pointer in render pixels, so both scales are needed:
    // 520 units at a canvasScale of 1.0 and a screenScale of 0.7 lie at 364 pixels.
    const float threshold = (isPortrait ? 520.0f : 350.0f) * canvasScale * screenScale;
    const bool upper = engine::Input::mousePosition().y > threshold;
    const int pieces = FoodShrimp::ExistNum;
    // A tap low in the tank is aimed at the floor animals, so it may add up to one pellet per
    // animal: with 4 animals and 3 pellets lying a fourth falls, after that flakes.
    if (!upper && !isAutoFeed) {
        return pieces < std::min(dwellers, MAX_SINKING_FOOD);
    }
    // One pellet for every three animals, rounded up: 1 to 3 animals allow 1, 4 allow 2, 7 allow
    // 3. The cap of 10 is reached at 28.
    const int limit = std::min((dwellers + 2) / 3, MAX_SINKING_FOOD);
    if (pieces >= limit) {
        return false;
    }
    const int satiety = DataManager::satiety_rate();
    if (BoidsManager::fishCount() >= 1 && satiety <= 99) {
        // The fish are about to be full: their flakes will do, and the pellets would lie uneaten.
        if (satiety + 20 * pieces + 20 >= 100) {
            return false;
        }
    }
    if (!isAutoFeed) {
        return true;
    }
    engine::Log::Info(
        TAG, engine::Concat("autoFeedInterval", autoFeedInterval, " autoFeedTabCount", autoFeedTabCount));
    // Of the automatic drops that get this far, two are refused, moving the count from 0 to 1 to
    // 2; the third becomes a pellet and resets it.
    if (autoFeedTabCount > 1) {
        autoFeedTabCount = 0;
        return true;
    }
    ++autoFeedTabCount;
    return false;
}

void UIManager::AutoFeed() {
    // An open screen holds the drop back without moving `prevTime`, so an overdue one falls on the
    // first frame after the screen closes.
    if (DataManager::AutoFeed() != 2 || RealTime() <= prevTime + autoFeedInterval || IsOverlayOpen() ||
        DataManager::tutorial_status() != 3) {
        return;
    }
    prevTime = RealTime();
    const bool sinking = CoryTabAvailable(true);
    const float x = engine::R(-AUTO_FEED_HALF_X, AUTO_FEED_HALF_X);
    // A pellet keeps the fixed depth of 0.75, while a flake lands anywhere between 0.45 and 1.05.
    const float z = sinking ? 0.0f : engine::R(-AUTO_FEED_HALF_Z, AUTO_FEED_HALF_Z);
    engine::Transform* parent = transform().parent();
    scene().Instantiate(sinking ? _refs.shrimpFood : _refs.food, {x, AUTO_FEED_Y, AUTO_FEED_Z + z},
                        glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
    // The drops come in groups of four. The waits after them are 10, 10, 20 and 10 seconds: the
    // third drop sets the long one, and the fourth restores the short one and restarts the count.
    const int n = autoFeedCount++;
    if (n == 3) {
        autoFeedInterval = 10.0f;
        autoFeedCount = 0;
    } else if (n == 2) {
        autoFeedInterval = 20.0f;
    }
}

void UIManager::FeedByTap() {
    const glm::vec2 pointer = engine::Input::mousePosition();
    // Every condition must hold for a tap to feed. A press at 12.0 s feeds when released at 12.9
    // s, not at 13.0 s; SetMouseDownTime relies on this limit to disarm a release.
    if (!engine::Input::GetMouseButtonUp() || IsOverlayOpen() || DataManager::tutorial_status() < 2 ||
        PaintScript::mossDeleteFlag || RealTime() >= mouseDownTime + TAP_SECONDS ||
        pointer.y <= BOTTOM_STRIP * canvasScale * screenScale) {
        return;
    }
    engine::Camera* camera = _mainCamera.get();
    const bool sinking = CoryTabAvailable(false);
    float depth = FOOD_DEPTH;
    if (sinking) {
        engine::GameObject* plane = _refs.shrimpPlane.get();
        const glm::vec3 planePosition = plane != nullptr ? plane->transform().position() : glm::vec3(0.0f);
        const glm::vec3 cameraPosition = camera != nullptr ? camera->transform().position() : glm::vec3(0.0f);
        // A pellet must come down at the floor animals' plane, so its depth is the camera's
        // distance to it. The random 0.2 either way keeps pellets from lining up.
        depth = glm::distance(cameraPosition, planePosition) + engine::R(-0.2f, 0.2f);
    }
    // Without a camera the point is made NaN on purpose, so that it ends in the same check as a
    // failed conversion and no food is created at an invalid place.
    const glm::vec3 world = camera != nullptr ? camera->ScreenToWorldPoint({pointer, depth}) : glm::vec3(NAN);
    if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z)) {
        engine::Log::Error(TAG, "ScreenToWorldPoint failed: no food dropped for the tap");
        return;
    }
    scene().Instantiate(sinking ? _refs.shrimpFood : _refs.food, world, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                        transform().parent());
    // The ripple lives on the canvas, not in the tank, and is placed by the pointer's pixels. If
    // it cannot be made, the food has been dropped all the same.
    if (engine::GameObject* canvas = _refs.canvasTF.get()) {
        if (engine::GameObject* ripple = scene().Instantiate(_refs.ripple, &canvas->transform())) {
            if (auto* rt = ripple->GetComponent<engine::ui::RectTransform>()) {
                rt->set_screenPosition(pointer);
            }
        }
    }
    PlaySound(SoundType::FEED);
}

void UIManager::DecidePrompt(int cleanness, int satiety) {
    // The gap between the limits keeps the prompt from flickering. It turns on at 50 or less and
    // off only at 100: at 70 it stays on after 45 and stays off after 100. Satiety works alike,
    // turning on at 50.
    if (cleanness >= 100) {
        showCleanupPrompt = false;
    } else if (cleanness <= 50 && DataManager::tutorial_status() >= 1) {
        showCleanupPrompt = true;
    }
    if (satiety < 51) {
        showFeedPrompt = true;
    } else if (satiety >= 100) {
        showFeedPrompt = false;
    }
    if (showCleanupPrompt) {
        // Cleaning comes before feeding. A feeding prompt is first faded out; `promptStatus` drops
        // to 0 when the fade ends, and a later call then shows the cleaning prompt.
        if (promptStatus == 2) {
            HidePrompt();
        } else {
            ShowPrompt(1);
        }
    } else if (showFeedPrompt) {
        if (DataManager::tutorial_status() >= 2 && !avoidPrompt && promptStatus != 1) {
            ShowPrompt(2);
        }
    } else {
        HidePrompt();
    }
}

void UIManager::ShowPrompt(int pstatus) {
    engine::ui::Text* prompt = _refs.promptText.get();
    // Repeated calls are harmless while a prompt is up. The active check also covers the fade-out,
    // when `promptShowed` is already false but the old line is still visible.
    if (promptShowed || prompt == nullptr || prompt->gameObject().activeSelf()) {
        return;
    }
    // Must be set before UpdatePromptMessage, which picks the text from it.
    promptStatus = pstatus;
    UpdatePromptMessage();
    promptShowed = true;
    prompt->gameObject().SetActive(true);
    prompt->set_color(PROMPT_COLOUR);
    FadeGraphic(_promptTween, prompt, 1.0f, PROMPT_FADE, PROMPT_DELAY);
    // The pointing hand belongs to the tutorial and no longer appears from status 3 on.
    if (DataManager::tutorial_status() < 3) {
        if (HandInstruction* hand = _refs.hand.get()) {
            hand->Show(pstatus);
        }
    }
}

void UIManager::HidePrompt() {
    if (!promptShowed) {
        return;
    }
    // Cleared at once so that further calls return early instead of restarting the fade.
    // `promptStatus` keeps its value until the line is gone.
    promptShowed = false;
    engine::Handle<engine::ui::Text> line = _refs.promptText;
    FadeGraphic(_promptTween, line, 0.0f, PROMPT_FADE).OnComplete([this, line] {
        if (line) {
            line->gameObject().SetActive(false);
        }
        promptStatus = 0;
    });
    if (HandInstruction* hand = _refs.hand.get()) {
        hand->Hide();
    }
}

void UIManager::UpdatePromptMessage() {
    // With status 0 the text becomes empty. OnLanguageChanged also calls this, so a prompt on show
    // changes language in place.
    promptMessage = promptStatus == 2   ? LanguageHelper::GetText(TextType::PromptFeeding)
                    : promptStatus == 1 ? LanguageHelper::GetText(TextType::PromptCleaning)
                                        : std::string();
    if (engine::ui::Text* prompt = _refs.promptText.get()) {
        prompt->set_text(promptMessage);
    }
}

void UIManager::OnClickCleanup() {
    AnalyticsManager::Log("ClickCleanup");
    PlaySound(SoundType::CLICK);
    if (engine::GameObject* sparkle = _refs.cleanParticle.get()) {
        if (auto* particles = sparkle->GetComponent<engine::ParticleSystem>()) {
            particles->Play();
        }
    }
    // With no moss there is nothing to clear or store, but the button still brings up the popup
    // below.
    if (MossCollider::mossCount > 0) {
        MossCollider::ClearAll();
        PaintScript::instance()->ClearCanvas(true);
        // The list is taken after ClearAll, so the cleared glass is what gets stored.
        DataManager::set_mossExistList(MossCollider::GetBoolList());
        DataManager::set_last_moss_time(TrustedClock::currentDate());
        if (DataManager::tutorial_status() == 1) {
            DataManager::set_tutorial_status(2);
        }
    }
    ShowCleanUpBonus();
}

void UIManager::ShowCleanUpBonus() {
    std::string message = LanguageHelper::GetText(TextType::MessageCleanUp);
    // Both the new date and a successful trusted clock are needed. Otherwise the popup still
    // appears, without the bonus text and with "Close" as its button.
    const bool paid = NewDay(DataManager::cleanup_date()) && TrustedClock::succeeded();
    if (paid) {
        // Storing the date makes NewDay false from here on, so the closing callback uses the
        // captured `paid` instead of asking again.
        DataManager::set_cleanup_date(TrustedClock::currentDate());
        message += Format(LanguageHelper::GetText(TextType::MessageCleanUpBonus), CLEANUP_BONUS);
    }
    ShowBonus(
        message, paid ? TextType::BtnClaim : TextType::BtnClose, CLEANUP_POPUP_DELAY,
        [this] {
            // This popup can also be requested through the view interface, without OnClickCleanup
            // having cleared the canvas, so it is cleared here too.
            PaintScript::instance()->ClearCanvas(true);
            HidePrompt();
        },
        [this, paid](PopupWindow::CLOSE_TYPE) {
            // Lets the feeding prompt appear again after HoldBackPrompt suppressed it during
            // scrubbing.
            avoidPrompt = false;
            if (paid) {
                AddGold(CLEANUP_BONUS);
            }
            if (ReviewDue()) {
                ShowReviewPopup();
            }
            // Does nothing when OnClickCleanup has already moved the status to 2.
            if (DataManager::tutorial_status() == 1) {
                DataManager::set_tutorial_status(2);
            }
        });
}

void UIManager::ShowFeedBonus() {
    // Unlike cleaning, feeding shows no popup at all when no bonus is due.
    if (!NewDay(DataManager::feed_bonus_date()) || !TrustedClock::succeeded()) {
        return;
    }
    DataManager::set_feed_bonus_date(TrustedClock::currentDate());
    ShowBonus(LanguageHelper::GetText(TextType::MessageFeedComplete) +
                  Format(LanguageHelper::GetText(TextType::MessageFeedCompleteBonus), FEED_BONUS),
              TextType::BtnClaim, FEED_POPUP_DELAY, nullptr, [this](PopupWindow::CLOSE_TYPE) {
                  AddGold(FEED_BONUS);
                  // The first feeding bonus ends the tutorial. Status 3 enables automatic feeding,
                  // pellets and the hiding of the panels, and the special bonus follows in place
                  // of a review request.
                  if (DataManager::tutorial_status() == 2) {
                      DataManager::set_tutorial_status(3);
                      if (NotificationsManager* notifications = NotificationsManager::instance()) {
                          notifications->ShowAuthorization();
                      }
                      ShowSpecialBonus();
                  } else if (ReviewDue()) {
                      ShowReviewPopup();
                  }
              });
}

void UIManager::ShowSpecialBonus() {
    ShowBonus(Format(LanguageHelper::GetText(TextType::SpecialBonus), SPECIAL_BONUS), TextType::BtnShop,
              FEED_POPUP_DELAY, nullptr, [this](PopupWindow::CLOSE_TYPE) {
                  AddGold(SPECIAL_BONUS);
                  // Passes false because the popup opens the shop, not a press on the shop button.
                  OnClickShop(false);
              });
}

void UIManager::ShowRewardEarnedPopup() {
    // Must come before the subtraction below: with 500 gold and 450 shown, adding 200 gives 700
    // and the popup reports 250.
    AddGold(REWARD_BONUS);
    // What the counter has not counted yet shows too, so the amount matches the gold that will arrive.
    const auto amount =
        static_cast<int>(static_cast<double>(DataManager::UserGold()) - DataManager::UserGoldView);
    ShowBonus(Format(LanguageHelper::GetText(TextType::MessageRewardEarned), amount), TextType::BtnClaim,
              0.0f, nullptr, nullptr);
}

void UIManager::ShowReviewPopup() {
    MyReviewManager::RequestReview();
    // ReviewDue requires 0, so storing another value means the request is made only once, whatever
    // the user does with it.
    DataManager::set_reviewAsked(2);
}

} // namespace game
