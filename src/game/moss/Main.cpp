/*
 * Turns elapsed trusted time and saved slot flags into moss patches, and fits the background and
 * floor to the canvas height. The growth routine calls GrowMoss, which works out how many patches
 * are due; DrawMoss has the painter place them, then saves the flags read back from MossCollider's
 * static table. RestoreMoss runs the other way, from saved flags to patches, and writes nothing
 * back to DataManager. A hook on the log, held from Start to OnDestroy, watches for save-file
 * exceptions.
 */
#include "game/moss/Main.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/moss/MossCollider.h"
#include "game/moss/MossView.h"
#include "game/moss/PaintScript.h"
#include "game/services/AnalyticsManager.h"
#include "platform/storage/SaveStore.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr const char* TAG = "Main";
// The growth is reported with the clock's lines, whose 12-hour marks it follows.
constexpr const char* GROWTH_TAG = "TimeServer";
// The canvas height at which the background and the floor stand where the scene put them.
constexpr float FULL_CANVAS_HEIGHT = 2338.0f;
// Screens taller than this (height / width) keep the background and the floor at offset 0.
constexpr float TALL_SCREEN_RATIO = 2.1666f;
// Used only for the adjust figure in UpdateBG's log line; no placement depends on it.
constexpr float LANDSCAPE_BASE = 1.77f;

} // namespace

void Main::Awake() {
    _instance = this;
}

void Main::Start() {
    if (DataManager::NeverSleep()) {
        engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
    }
    if (DataManager::AutoFeed() == 2 && DataManager::satiety_rate() < 80) {
        DataManager::set_satiety_rate(80);
    }
    UpdateBG();
    // The hook captures this, so OnDestroy has to remove it. _hooked records that there is one to
    // remove, in case Start never ran.
    _logHook = engine::Log::AddHook([this](const engine::LogMessage& message) { LogCallback(message); });
    _hooked = true;
}

void Main::OnDestroy() {
    // A newer Main may already have taken the place in its Awake; only the current holder clears
    // it.
    if (_instance.get() == this) {
        _instance = nullptr;
    }
    if (_hooked) {
        engine::Log::RemoveHook(_logHook);
        _hooked = false;
    }
}

void Main::DrawMoss(int count) {
    PaintScript* painter = ps.get();
    if (painter == nullptr) {
        return;
    }
    // Each call picks its own random empty slot. Once the glass is full, the remaining calls
    // return false and change nothing.
    for (int i = 0; i < count; ++i) {
        painter->DrawMoss(false, -1);
    }
    painter->TextureApply();
    DataManager::set_mossExistList(MossCollider::GetBoolList());
}

void Main::GrowMoss() {
    const int slots = DataManager::MOSS_CELL_NUM;
    // A full glass leaves last_moss_time alone. The waiting time does not burst into growth later,
    // because wiping a patch away sets last_moss_time to the current date.
    if (MossCollider::mossCount >= slots) {
        return;
    }
    const DateTime last = DataManager::last_moss_time();
    const float elapsed = static_cast<float>((TrustedClock::currentDate() - last).TotalSeconds());
    // 100000 seconds make 2.31 growths, so 2 patches, or 1 when 23 of the 24 slots are taken. A
    // last time in the future gives a negative number and returns below.
    const int n = std::min(static_cast<int>(std::floor(elapsed / static_cast<float>(MOSS_GROW_SECONDS))),
                           slots - MossCollider::mossCount);
    if (n <= 0) {
        return;
    }
    DrawMoss(n);
    engine::Log::Info(GROWTH_TAG, engine::Concat(" After DrawMoss +", n, " mossCnt=", MossCollider::mossCount,
                                                 " now=", TrustedClock::currentDate(), " last=", last));
    // Counts from the old time, not from now: after 100000 seconds and 2 patches it moves on by
    // 86400, and the other 13600 count towards the next patch.
    DataManager::set_last_moss_time(last.AddSeconds(n * MOSS_GROW_SECONDS));
}

void Main::StartGrowing() {
    // Without the stop, each sync or resume would add another loop beside the running one.
    StopRoutine(_growDuty);
    _growDuty = StartRoutine(GrowDuty());
}

engine::Routine Main::GrowDuty() {
    for (;;) {
        // Before the first sync attempt the date is the device's own, which must not drive growth
        // that gets saved. The loop keeps looking, so growth starts within one interval of the
        // sync.
        if (TrustedClock::succeeded()) {
            GrowMoss();
        }
        co_await engine::Seconds(GROW_CHECK_SECONDS);
    }
}

void Main::RestoreMoss() {
    engine::Log::Info(TAG, "RestoreMoss");
    PaintScript* painter = ps.get();
    if (painter == nullptr) {
        return;
    }
    // Table and canvas are both emptied first: DrawMoss does not check that a given slot is free,
    // and a moss stamp never lowers the canvas alpha.
    MossCollider::ClearAll();
    painter->ClearCanvas(false);
    const std::vector<bool>& saved = DataManager::mossExistList();
    const std::vector<MossPosData>& slots = MossCollider::existList();
    // Entries past the last slot have no place on the glass.
    const size_t count = std::min(saved.size(), slots.size());
    for (size_t i = 0; i < count; ++i) {
        if (saved[i]) {
            painter->DrawMoss(false, slots[i].id);
            // Holds back the painter's own refresh: the picture is pushed once, when every patch is in.
            painter->prev_time = static_cast<float>(engine::Time::realtimeSinceStartup());
        }
    }
    painter->TextureApply();
}

void Main::UpdateBG() {
    if (showBackgroundPicture) {
        showBackgroundPicture();
    }
    if (const engine::Camera* camera = engine::Camera::main()) {
        const float aspect = camera->aspect();
        if (aspect >= 1.0f) {
            engine::Log::Info(TAG, engine::Concat("aspectRatio ", aspect, " adjust ",
                                                  aspect < LANDSCAPE_BASE ? aspect / LANDSCAPE_BASE : 1.0f));
        }
    }
    float offset = FULL_CANVAS_HEIGHT - MossView::CanvasHeight();
    const auto width = static_cast<float>(engine::Screen::width());
    const auto height = static_cast<float>(engine::Screen::height());
    // A 1080 x 2400 screen has ratio 2.22 and gets offset 0. At 1080 x 1920 with a canvas height
    // of 1920 the offset stays 418, which raises the floor by 0.3 to y = -1.6.
    if (width > 0.0f && height / width > TALL_SCREEN_RATIO) {
        offset = 0.0f;
    }
    engine::Log::Info(TAG, engine::Concat("####OFFSET=", offset, " ", MossView::CanvasHeight()));
    if (engine::GameObject* background = bgTrans.get()) {
        glm::vec3 p = background->transform().localPosition();
        p.y = offset * bgOffsetScale * 0.5f;
        background->transform().set_localPosition(p);
    }
    if (engine::GameObject* floor = shrimpPlane.get()) {
        // Added to the fixed base, not to the current position, so repeated layout passes do not
        // make the floor drift.
        floor->transform().set_localPosition(floorBase +
                                             glm::vec3(0.0f, offset * floorOffsetScale * 0.5f, 0.0f));
    }
}

void Main::SetOrientation() {
    switch (DataManager::Orientation()) {
    case 0:
        engine::Screen::set_orientation(engine::ScreenOrientation::AutoRotation);
        break;
    // A screen already in LandscapeRight stays there, so applying the setting again does not flip
    // it; from any other orientation it goes to LandscapeLeft.
    case 1:
        engine::Screen::set_orientation(engine::Screen::orientation() ==
                                                engine::ScreenOrientation::LandscapeRight
                                            ? engine::ScreenOrientation::LandscapeRight
                                            : engine::ScreenOrientation::LandscapeLeft);
        break;
    case 2:
        engine::Screen::set_orientation(engine::ScreenOrientation::Portrait);
        break;
    default:
        break;
    }
}

void Main::ShowBubble() {
    if (engine::GameObject* bubbles = bubbleObject.get()) {
        bubbles->SetActive(true);
    }
}

void Main::LogCallback(const engine::LogMessage& message) {
    if (message.type != engine::LogType::Exception ||
        message.text.find(platform::SaveStore::FILE_NAME) == std::string_view::npos) {
        return;
    }
    // The message needs a view, but the analytics event is sent without one too.
    if (IMossView* view = MossView::Current()) {
        view->ShowSaveError();
    }
    AnalyticsManager::Log("Exception", "message", message.text);
}

} // namespace game
