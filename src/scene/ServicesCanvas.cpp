/*
 * Builds the canvas for ads and consent, the managers behind them, the banner row of the options
 * list and the built-in ad. Each dialog is a hidden full-screen panel whose component sits on the
 * canvas and is handed the elements it fills in, with button presses leading back to its methods.
 * Service events reach the screens through static hooks that look up the controller when they
 * fire. Pictures are painted by the content code: banners through a cache kept for the process, ad
 * cards afresh for each creative.
 */
#include "scene/ServicesCanvas.h"

#include "content/ui/ServicePictures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/screens/UIManager.h"
#include "game/services/AdControl.h"
#include "game/services/AdFallbackManager.h"
#include "game/services/AdPlayer.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ConsentForm.h"
#include "game/services/GDPRManager.h"
#include "game/services/MyReviewManager.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/ServiceCalls.h"
#include "game/services/ServiceTexts.h"
#include "game/services/SiblingBanner.h"
#include "platform/sdk/Services.h"
#include "platform/settings/DataFolder.h"
#include "scene/ScreenWidgets.h"

#include <map>

namespace scene {
namespace {

using engine::ui::TextAnchor;

// Over the screen canvas, its popups and the moss glass.
constexpr int SERVICES_SORTING_ORDER = 500;
constexpr float BANNER_WIDTH = 480.0f;
// Keeps the painted picture's proportions at the chosen width. Multiplying by the float width
// first keeps the division in floating point even when the picture's sizes are whole numbers.
constexpr float BANNER_HEIGHT = BANNER_WIDTH * content::BANNER_HEIGHT / content::BANNER_WIDTH;
constexpr float BUILT_IN_AD_SECONDS = 15.0f;

// A banner picture, kept for the process but painted only when a banner is first drawn (and again if its
// texture was let go): most runs never open the options screen.
const engine::ui::CanvasTexture& BannerTexture(content::ServicePicture picture) {
    // Entries are never erased and each texture has its own allocation, so a returned reference
    // stays valid while further pictures are added.
    static std::map<content::ServicePicture, std::unique_ptr<engine::ui::CanvasTexture>> textures;
    auto& texture = textures[picture];
    if (!texture) {
        // The painter runs later than this call, so it captures the picture's id by value.
        texture = std::make_unique<engine::ui::CanvasTexture>(
            content::BANNER_WIDTH, content::BANNER_HEIGHT,
            [picture] { return content::PaintServicePicture(picture); });
    }
    return *texture;
}

// A full-screen panel under `canvas` that takes every press behind it.
engine::GameObject& Veil(engine::GameObject& canvas, const std::string& name, glm::vec4 colour) {
    // The image is what catches the presses, so a veil needs one even where its colour is nearly
    // clear.
    engine::GameObject& panel = AddStretched(canvas, name, 0.0f, 0.0f, 0.0f, 0.0f).gameObject();
    panel.AddComponent<engine::ui::Image>().set_color(colour);
    return panel;
}

engine::ui::Text& Label(engine::GameObject& button) {
    return *button.transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>();
}

// The player component goes on the canvas and not on the panel it controls. The panel is inactive
// between ads, and a component on it would sleep along with it and could not open it again.
void BuildAdPlayer(engine::GameObject& canvas) {
    engine::GameObject& panel = Veil(canvas, "adPlayer", {0.01f, 0.06f, 0.1f, 1.0f});
    panel.SetActive(false);
    auto& player = canvas.AddComponent<game::AdPlayer>();
    player.panel = &panel;

    // The frame is 960 units wide and takes its height from the proportions of the card picture,
    // so a card of those proportions is shown undistorted. Its centre lies 260 units above the
    // middle of the screen, which leaves the lower half to the title and the text.
    engine::ui::RectTransform& frame =
        AddElement(panel, "adPicture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 260.0f},
                   {960.0f, 960.0f * content::AD_CARD_HEIGHT / content::AD_CARD_WIDTH});
    auto& picture = frame.gameObject().AddComponent<engine::ui::Image>();
    player.picture = &picture;
    player.pictureFrame = &frame;
    // A plain pointer is enough for the handlers: the player is on the canvas and the buttons are
    // below it, so they share one lifetime.
    game::AdPlayer* self = &player;
    auto& card = frame.gameObject().AddComponent<engine::ui::Button>();
    card.onClick.push_back([self] { self->OnClickCard(); });

    engine::ui::Text& title = AddLabel(panel, "adTitle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1.0f},
                                       {0.0f, -110.0f}, {940.0f, 90.0f}, 64.0f, TextAnchor::MiddleCenter);
    title.set_bold(true);
    player.title = &title;
    player.body = &AddLabel(panel, "adText", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1.0f}, {0.0f, -220.0f},
                            {900.0f, 240.0f}, 44.0f, TextAnchor::UpperCenter, ScreenPalette::SOFT_TEXT);
    player.adLabel = &AddLabel(panel, "adLabel", {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {48.0f, -140.0f},
                               {300.0f, 70.0f}, 40.0f, TextAnchor::MiddleLeft, ScreenPalette::SOFT_TEXT);
    player.countdown = &AddLabel(panel, "adCountdown", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f},
                                 {0.0f, 250.0f}, {940.0f, 80.0f}, 44.0f, TextAnchor::MiddleCenter);

    engine::ui::RectTransform& track = AddElement(panel, "adTrack", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f},
                                                  {0.0f, 210.0f}, {900.0f, 10.0f});
    AddCard(track.gameObject(), ScreenPalette::QUIET);
    engine::ui::RectTransform& bar = AddStretched(track.gameObject(), "adProgress", 0.0f, 0.0f, 0.0f, 0.0f);
    // With no margins the bar's width is anchorMax.x times the track's 900 units. At 0 the bar
    // starts empty, 0.5 would cover 450 units and 1 the full track.
    bar.anchorMax.x = 0.0f;
    AddCard(bar.gameObject(), ScreenPalette::ACCENT);
    player.progress = &bar;

    engine::ui::Button& close = AddButton(panel, "btnAdClose", {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f},
                                          {-40.0f, -120.0f}, {240.0f, 100.0f}, ScreenPalette::QUIET, 40.0f);
    player.closeLabel = &Label(close.gameObject());
    close.onClick.push_back([self] { self->OnClickClose(); });
}

// Follows the ad player's pattern, with the component on the canvas and the panel hidden until it
// is needed. A press beside the card is taken by the veil but bound to nothing, so the two buttons
// are the only ways to answer that are set up here.
void BuildConsentForm(engine::GameObject& canvas) {
    engine::GameObject& panel = Veil(canvas, "consentForm", ScreenPalette::DIM);
    panel.SetActive(false);
    auto& form = canvas.AddComponent<game::ConsentForm>();
    form.panel = &panel;
    engine::GameObject& card = AddElement(panel, "consentCard", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                          {0.0f, 0.0f}, {940.0f, 860.0f})
                                   .gameObject();
    AddCard(card, ScreenPalette::PANEL);
    engine::ui::Text& title = AddLabel(card, "Title", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f},
                                       {0.0f, -50.0f}, {840.0f, 90.0f}, 58.0f, TextAnchor::MiddleCenter);
    title.set_bold(true);
    form.title = &title;
    form.body = &AddLabel(card, "Text", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -170.0f},
                          {840.0f, 480.0f}, 40.0f, TextAnchor::UpperLeft, ScreenPalette::SOFT_TEXT);
    game::ConsentForm* self = &form;
    // Both answers are equally easy: the same size and weight, side by side.
    engine::ui::Button& reject = AddButton(card, "consentReject", {0.5f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f},
                                           {-15.0f, 50.0f}, {400.0f, 120.0f}, ScreenPalette::ACCENT, 42.0f);
    reject.onClick.push_back([self] { self->OnClickReject(); });
    form.rejectLabel = &Label(reject.gameObject());
    // The pivots mirror each other around the card's centre line: reject covers -415 to -15 and
    // accept 15 to 415. That leaves a gap of 30 between them and 55 units to each edge of the 940
    // wide card.
    engine::ui::Button& accept = AddButton(card, "consentAccept", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f},
                                           {15.0f, 50.0f}, {400.0f, 120.0f}, ScreenPalette::ACCENT, 42.0f);
    accept.onClick.push_back([self] { self->OnClickAccept(); });
    form.acceptLabel = &Label(accept.gameObject());
}

// Makes one banner of either type; the type only needs the members bannerSprites and bannerImage.
// The press is left for the caller to bind, because the two types name their click methods
// differently.
template <typename Banner>
Banner& AddBanner(engine::GameObject& row, const char* name, float x, content::ServicePicture other,
                  content::ServicePicture japanese) {
    // The button is white so that its colour does not tint the picture, and it starts 70 units
    // down to leave room for the row's heading.
    engine::ui::Button& button = AddButton(row, name, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {x, -70.0f},
                                           {BANNER_WIDTH, BANNER_HEIGHT}, glm::vec4(1.0f), 36.0f);
    // The picture is the button; its label moves below it as the caption.
    engine::ui::Text& caption = Label(button.gameObject());
    auto& captionRect = *caption.gameObject().GetComponent<engine::ui::RectTransform>();
    // Anchored to the button's lower edge with its pivot at the top, the caption hangs below the
    // picture, from 10 to 70 units under it.
    captionRect.anchorMin = {0.0f, 0.0f};
    captionRect.anchorMax = {1.0f, 0.0f};
    captionRect.pivot = {0.5f, 1.0f};
    captionRect.anchoredPosition = {0.0f, -10.0f};
    captionRect.sizeDelta = {0.0f, 60.0f};
    caption.set_color(ScreenPalette::SOFT_TEXT);
    // The image that AddButton put on the button is reused for the picture, so the area that is
    // seen is also the area that is pressed.
    auto* picture = button.GetComponent<engine::ui::Image>();
    picture->set_type(engine::ui::Image::Type::Simple);
    auto& banner = button.gameObject().AddComponent<Banner>();
    // The order matters: the picture for other languages is at index 0 and the Japanese one at
    // index 1.
    banner.bannerSprites = {engine::ui::Sprite::Whole(BannerTexture(other)),
                            engine::ui::Sprite::Whole(BannerTexture(japanese))};
    banner.bannerImage = picture;
    return banner;
}

// Sets the row's texts to the language in use each time the options screen shows it.
class OtherAppsTexts : public engine::Component {
public:
    engine::Handle<engine::ui::Text> header;
    engine::Handle<engine::ui::Text> zorvik;
    engine::Handle<engine::ui::Text> kelmar;

    void OnEnable() override {
        const std::string& language = game::DataManager::language();
        for (auto [text, which] : {std::pair{header.get(), game::ServiceText::OtherApps},
                                   std::pair{zorvik.get(), game::ServiceText::ZorvikTitle},
                                   std::pair{kelmar.get(), game::ServiceText::KelmarTitle}}) {
            // A text that is not set or no longer exists is skipped, so the component can also be
            // enabled before its references are filled in.
            if (text != nullptr) {
                text->set_text(game::GetServiceText(which, language));
            }
        }
    }
};

} // namespace

// Kept apart from BuildServices because the two belong at opposite ends of the build: the main
// scene calls this one before it creates any other object and BuildServices last.
void BuildServiceCalls(engine::Scene& scene) {
    scene.CreateObject("ServiceCalls").AddComponent<game::ServiceCalls>();
}

void BuildServices(engine::Scene& scene) {
    engine::GameObject& managers = scene.CreateObject("Services");
    managers.AddComponent<game::GDPRManager>();
    managers.AddComponent<game::AttManager>();
    managers.AddComponent<game::AnalyticsManager>();
    managers.AddComponent<game::AdControl>();
    managers.AddComponent<game::AdFallbackManager>();
    managers.AddComponent<game::MyReviewManager>();
    managers.AddComponent<game::RemoteConfigManager>();
    // The hooks are static and can outlive the scene, so they capture nothing. Each looks for the
    // controller when it is called and does nothing if there is none.
    game::AdControl::payReward = [] {
        if (game::UIManager* ui = game::UIManager::instance()) {
            ui->ShowRewardEarnedPopup();
        }
    };
    game::AdControl::updateHeaderPosition = [] {
        if (game::UIManager* ui = game::UIManager::instance()) {
            ui->UpdateHeaderPosition();
        }
    };

    engine::GameObject& canvas = scene.CreateObject("ServicesCanvas");
    canvas.AddComponent<engine::ui::RectTransform>();
    auto& layout = canvas.AddComponent<engine::ui::Canvas>();
    layout.referenceResolution = {1080.0f, 1920.0f};
    // Matching the width fixes the canvas at 1080 units across, while its height follows the
    // screen: 1920 units at 9:16 and 2400 at 9:20. Elements that belong at the top or bottom are
    // therefore anchored to that edge and not placed by a fixed height.
    layout.matchWidthOrHeight = engine::ui::Canvas::MATCH_WIDTH;
    layout.sortingOrder = SERVICES_SORTING_ORDER;
    BuildAdPlayer(canvas);
    BuildConsentForm(canvas);
}

void AddSiblingBanners(engine::GameObject& content) {
    // The height adds up from the parts: 70 units for the heading, then the banner, then 80 for
    // the caption, which ends 70 units below the picture. A change to the caption's place or size
    // has to be carried over here.
    engine::GameObject& row = AddElement(content, "otherApps", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f},
                                         {0.0f, 0.0f}, {0.0f, 70.0f + BANNER_HEIGHT + 80.0f})
                                  .gameObject();
    auto& texts = row.AddComponent<OtherAppsTexts>();
    texts.header = &AddLabel(row, "Label", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f},
                             {0.0f, 60.0f}, 38.0f, TextAnchor::MiddleCenter, ScreenPalette::SOFT_TEXT);
    // The banners' centres lie 250 units to either side of the middle. At 480 wide they cover -490
    // to -10 and 10 to 490, so the pair takes 980 of the list's 1000 units with a gap of 20.
    auto& zorvik = AddBanner<game::ZorvikBanner>(row, "ZorvikBanner", -BANNER_WIDTH * 0.5f - 10.0f,
                                                 content::ServicePicture::ZorvikBanner,
                                                 content::ServicePicture::ZorvikBannerJa);
    auto& kelmar = AddBanner<game::KelmarBanner>(row, "KelmarBanner", BANNER_WIDTH * 0.5f + 10.0f,
                                                 content::ServicePicture::KelmarBanner,
                                                 content::ServicePicture::KelmarBannerJa);
    // Each banner component shares its object with the button that calls it, so the captured
    // pointers last as long as the handlers.
    game::ZorvikBanner* z = &zorvik;
    game::KelmarBanner* k = &kelmar;
    zorvik.GetComponent<engine::ui::Button>()->onClick.push_back([z] { z->OnClick(); });
    kelmar.GetComponent<engine::ui::Button>()->onClick.push_back([k] { k->OnClickKelmar(); });
    texts.zorvik = &Label(zorvik.gameObject());
    texts.kelmar = &Label(kelmar.gameObject());
}

// Puts together the ad that ships with the app. Each call paints the three pictures again, so the
// result is worth keeping while it is in use.
platform::AdCreative BuiltInAdCreative() {
    using content::ServicePicture;
    using game::ServiceText;
    auto picture = [](ServicePicture which) {
        engine::Image image = content::PaintServicePicture(which);
        // The pixels are moved out of the painted image instead of copied, and the shared pointer
        // lets copies of the creative use one buffer.
        return std::make_shared<const platform::AdPicture>(
            platform::AdPicture{image.width, image.height, std::move(image.rgba)});
    };
    // Collects the text in every service language, so the choice of language can wait until the ad
    // is shown and needs no new creative.
    auto texts = [](ServiceText text) {
        std::map<std::string, std::string> all;
        for (const char* language : game::SERVICE_LANGUAGES) {
            all[language] = game::GetServiceText(text, language);
        }
        return all;
    };
    platform::AdCreative creative;
    creative.id = "built-in";
    creative.seconds = BUILT_IN_AD_SECONDS;
    // Each card joins a picture with its title and its text. The three must be changed together,
    // as nothing else links them.
    creative.cards = {
        {picture(ServicePicture::AdZorvik), texts(ServiceText::ZorvikTitle), texts(ServiceText::ZorvikText)},
        {picture(ServicePicture::AdKelmar), texts(ServiceText::KelmarTitle), texts(ServiceText::KelmarText)},
        {picture(ServicePicture::AdTankTip), texts(ServiceText::TipTitle), texts(ServiceText::TipText)},
    };
    return creative;
}

// Hands over the function and not a finished creative, which leaves it to the services when the
// pictures are painted. The data folder's path is read here, so it has to be settled before this
// call.
void InstallDesktopServices() {
    platform::Services::Set(platform::DesktopServices(platform::DataFolder::path(), &BuiltInAdCreative));
}

} // namespace scene
