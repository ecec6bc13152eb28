#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/sdk/RewardedAds.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Button;
class CanvasTexture;
class Image;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace game {

// Plays the desktop's rewarded ads full screen over everything: a calm card that drifts and cross-fades
// between the ad's pictures, its title and text in the language in use, a countdown and a close button.
// The reward is reported only when the countdown has run out; closing before that reports a close alone.
// A tap on the card opens the ad's link, and the ad plays on.
class AdPlayer : public engine::Component, public platform::AdPresenter {
public:
    // The scene's elements: the full-screen panel (inactive while nothing plays) and its parts.
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::ui::Image> picture;
    engine::Handle<engine::ui::RectTransform> pictureFrame;
    engine::Handle<engine::ui::Text> title;
    engine::Handle<engine::ui::Text> body;
    engine::Handle<engine::ui::Text> countdown;
    engine::Handle<engine::ui::Text> closeLabel;
    engine::Handle<engine::ui::Text> adLabel;
    engine::Handle<engine::ui::RectTransform> progress;

    bool Present(const platform::AdCreative& creative, platform::AdShowEvents events) override;
    void OnClickClose();
    void OnClickCard();
    [[nodiscard]] bool playing() const { return _playing; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowCard(size_t index);

    platform::AdCreative _creative;
    platform::AdShowEvents _events;
    std::vector<std::unique_ptr<engine::ui::CanvasTexture>> _textures;
    bool _playing = false;
    bool _rewarded = false;
    double _startedAt = 0.0;
    size_t _card = 0;
    int _shownSeconds = -1;
};

} // namespace game
