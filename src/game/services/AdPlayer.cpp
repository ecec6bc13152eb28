/*
 * Plays one ad at a time from its own copy of the creative. Awake registers the component as the
 * presenter, Present fills the state and opens the panel, and Update works out the card, fade,
 * drift, progress bar and countdown from the time since the start. Nothing is added up from frame
 * to frame, so a long frame only moves the ad further along. Running out of time reports the
 * reward but leaves the panel open; the ad ends in OnClickClose.
 */
#include "game/services/AdPlayer.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasTexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/services/ServiceTexts.h"
#include "game/text/Format.h"

#include <cmath>

namespace game {
namespace {

constexpr float DRIFT_UNITS = 14.0f;
constexpr float DRIFT_PERIOD_SECONDS = 7.0f;
constexpr float BREATH = 0.025f;

// Falls back from the language in use to English and then to an empty text. That text is static
// because the function returns a reference.
const std::string& InLanguage(const std::map<std::string, std::string>& texts) {
    auto found = texts.find(DataManager::language());
    if (found == texts.end()) {
        found = texts.find("en");
    }
    static const std::string none;
    return found != texts.end() ? found->second : none;
}

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->set_text(value);
    }
}

} // namespace

void AdPlayer::Awake() {
    platform::AdPresenter::Set(this);
}

void AdPlayer::OnDestroy() {
    // Another presenter may have registered since Awake; it must not be removed here.
    if (platform::AdPresenter::Current() == this) {
        platform::AdPresenter::Set(nullptr);
    }
}

bool AdPlayer::Present(const platform::AdCreative& creative, platform::AdShowEvents events) {
    // A refusal returns before any state changes, so a running ad goes on and none of the new
    // events is called. Update relies on there being at least one card, since it divides by the
    // count and subtracts one from it.
    if (_playing || creative.cards.empty() || panel.get() == nullptr) {
        return false;
    }
    _creative = creative;
    _events = std::move(events);
    _textures.clear();
    for (const platform::AdCard& card : _creative.cards) {
        // A card without a picture still gets a texture from an empty image, so that _textures and
        // the cards share the same index in ShowCard.
        engine::Image image;
        if (card.picture) {
            image.width = card.picture->width;
            image.height = card.picture->height;
            image.rgba = card.picture->rgba;
        }
        _textures.push_back(std::make_unique<engine::ui::CanvasTexture>(std::move(image)));
    }
    _playing = true;
    _rewarded = false;
    _startedAt = engine::Time::realtimeSinceStartup();
    _shownSeconds = -1;
    const std::string& language = DataManager::language();
    SetText(closeLabel.get(), GetServiceText(ServiceText::AdClose, language));
    SetText(adLabel.get(), GetServiceText(ServiceText::AdLabel, language));
    ShowCard(0);
    panel->SetActive(true);
    if (_events.opened) {
        _events.opened();
    }
    return true;
}

void AdPlayer::ShowCard(size_t index) {
    _card = index;
    const platform::AdCard& card = _creative.cards[index];
    if (engine::ui::Image* image = picture.get()) {
        image->set_sprite(engine::ui::Sprite::Whole(*_textures[index]));
    }
    SetText(title.get(), InLanguage(card.title));
    SetText(body.get(), InLanguage(card.text));
}

void AdPlayer::Update() {
    if (!_playing) {
        return;
    }
    const double elapsed = engine::Time::realtimeSinceStartup() - _startedAt;
    // The minimum length keeps the divisions below away from zero.
    const double length = std::max(_creative.seconds, 0.1);
    const size_t cards = _creative.cards.size();
    // With 3 cards in 15 seconds, 6 seconds give 6 / 15 * 3 = 1.2, so card 1. From 15 seconds on
    // the result is held at the last card, because the ad stays open until it is closed.
    const size_t card =
        std::min(cards - 1, static_cast<size_t>(elapsed / length * static_cast<double>(cards)));
    if (card != _card) {
        ShowCard(card);
    }
    // Each card fades in at its start and out at its end, and the picture drifts and breathes slowly.
    const double cardLength = length / static_cast<double>(cards);
    const double inCard = elapsed - static_cast<double>(card) * cardLength;
    // The fade lasts 0.4 seconds at either end of a card: 0.1 seconds in, it is 0.25 and the alpha
    // 0.25 + 0.75 * 0.25 = 0.4375.
    const float fade = static_cast<float>(std::clamp(std::min(inCard, cardLength - inCard) / 0.4, 0.0, 1.0));
    if (engine::ui::Image* image = picture.get()) {
        // The last card does not fade out. Past the full length the fade would be 0 and leave the
        // picture dim while the ad waits to be closed.
        const bool last = card + 1 == cards && elapsed >= length - 0.4;
        image->set_color({1.0f, 1.0f, 1.0f, last ? 1.0f : 0.25f + 0.75f * fade});
    }
    if (engine::ui::RectTransform* frame = pictureFrame.get()) {
        // The phase makes a full turn in 7 seconds, with x at 14 after 1.75 seconds. The scale
        // uses half the phase, so it takes 14 seconds to swing between 0.975 and 1.025.
        const float phase = static_cast<float>(elapsed) / DRIFT_PERIOD_SECONDS * 6.2831853f;
        frame->anchoredPosition.x = DRIFT_UNITS * std::sin(phase);
        const float scale = 1.0f + BREATH * std::sin(phase * 0.5f);
        frame->transform().set_localScale({scale, scale, 1.0f});
    }
    if (engine::ui::RectTransform* bar = progress.get()) {
        bar->anchorMax.x = static_cast<float>(std::min(elapsed / length, 1.0));
    }
    // _rewarded lets the reward be reported once, though this condition stays true on later
    // frames.
    if (!_rewarded && elapsed >= length) {
        _rewarded = true;
        SetText(countdown.get(), GetServiceText(ServiceText::AdRewardEarned, DataManager::language()));
        if (_events.rewarded) {
            _events.rewarded();
        }
        return;
    }
    // Rounding up shows 15 at the start of 15 seconds and 1 until the end. The text is written
    // only when the number changes; the -1 set by Present forces the first write.
    const int secondsLeft = static_cast<int>(std::ceil(length - elapsed));
    if (!_rewarded && secondsLeft != _shownSeconds) {
        _shownSeconds = secondsLeft;
        SetText(countdown.get(),
                Format(GetServiceText(ServiceText::AdRewardIn, DataManager::language()), secondsLeft));
    }
}

void AdPlayer::OnClickClose() {
    if (!_playing) {
        return;
    }
    _playing = false;
    if (engine::GameObject* object = panel.get()) {
        object->SetActive(false);
    }
    // The events are moved out before the call, so a handler that presents another ad from closed
    // does not have its new events wiped.
    platform::AdShowEvents events = std::move(_events);
    _events = {};
    if (events.closed) {
        events.closed();
    }
}

void AdPlayer::OnClickCard() {
    // The device layer refuses any link but https and mailto; house ads carry https links only.
    if (_playing && !_creative.link.empty()) {
        engine::Application::OpenURL(_creative.link);
    }
}

} // namespace game
