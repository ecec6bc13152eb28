#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

namespace game {

class PaintScript;

// The scene's main component: grows and restores the moss on the glass through the painter, places
// the background picture and the floor for the layout, applies the display settings at start-up and
// the orientation setting, and turns a failing save file into the save-error message.
class Main : public engine::Component {
public:
    // Seconds of one moss patch's growth.
    static constexpr double MOSS_GROW_SECONDS = 43200.0;
    // Seconds between two looks at the trusted date while the moss grows.
    static constexpr float GROW_CHECK_SECONDS = 5.0f;

    // The scene's Main, or nullptr.
    [[nodiscard]] static Main* instance() { return _instance.get(); }

    // Grows `count` patches at random empty slots (fewer when the glass fills up) and saves the slots.
    void DrawMoss(int count);
    // Grows one patch for every 12 hours of the trusted date since last_moss_time, into the empty slots,
    // and moves last_moss_time on by the patches grown, so the rest of the time is carried.
    void GrowMoss();
    // (Re)starts the duty that grows the moss now and every GROW_CHECK_SECONDS while the trusted clock
    // has synchronised: the scene starts it at every completed sync and at every resume.
    void StartGrowing();
    // Rebuilds every patch and the glass picture from the saved slots, at the current layout.
    void RestoreMoss();
    // Shows the chosen background and places it and the floor for the current layout.
    void UpdateBG();
    // Applies the orientation setting: follow the device, landscape or portrait.
    void SetOrientation();
    void ShowBubble();
    // Sees every log line: a save-file failure shows the save-error message, whose button quits.
    void LogCallback(const engine::LogMessage& message);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    engine::Handle<PaintScript> ps;
    // Puts the picture of `bg_type` on the background plane's material (the scenery paints it on first
    // use and matches the floor and light to it).
    std::function<void()> showBackgroundPicture;
    engine::Handle<engine::GameObject> bgTrans;
    engine::Handle<engine::GameObject> shrimpPlane;
    engine::Handle<engine::GameObject> bubbleObject;

    // How far the background and the floor move per canvas unit of layout offset (2338 minus the
    // canvas height): a shorter canvas shows less below the water, so both move up. World units per
    // unit, halved as they are applied. The floor's position at offset 0 is `floorBase`.
    float bgOffsetScale = 0.008340462f;
    float floorOffsetScale = 0.0014354067f;
    glm::vec3 floorBase{0.0f, -1.9f, 1.5f};

private:
    engine::Routine GrowDuty();

    static inline engine::Handle<Main> _instance;
    engine::RoutineId _growDuty = 0;
    engine::Log::HookId _logHook = 0;
    bool _hooked = false;
};

} // namespace game
