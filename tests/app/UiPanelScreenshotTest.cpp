#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

// Renders a test panel (a title, a wrapped paragraph and two buttons) headless in each language, clicks
// its buttons by script and writes a screenshot per language. Set NERILO_UI_PANEL_DIR to keep the
// pictures; otherwise they go to a temporary folder that is removed.
namespace {

namespace fs = std::filesystem;
using namespace engine::ui;

struct PanelTexts {
    std::string title;
    std::string paragraph;
    std::string ok;
    std::string cancel;
};

PanelTexts TextsFor(std::string_view language) {
    using game::LanguageHelper;
    using game::TextType;
    return {game::Format(LanguageHelper::GetText(TextType::SpecialBonus, language), 800),
            LanguageHelper::GetText(TextType::Instruction, language) + " " +
                LanguageHelper::GetText(TextType::OptionsQuantityInstruction, language),
            LanguageHelper::GetText(TextType::BtnClaim, language),
            LanguageHelper::GetText(TextType::BtnCancel, language)};
}

RectTransform& Element(engine::Scene& scene, const char* name, engine::Transform& parent, glm::vec2 position,
                       glm::vec2 size) {
    auto& rt = scene.CreateObject(name, &parent).AddComponent<RectTransform>();
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

Text& Label(engine::Scene& scene, const char* name, engine::Transform& parent, glm::vec2 position,
            glm::vec2 size, const std::string& text, float fontSize) {
    auto& label = Element(scene, name, parent, position, size).gameObject().AddComponent<Text>();
    label.set_text(text);
    label.set_fontSize(fontSize);
    label.set_alignment(TextAnchor::MiddleCenter);
    label.set_color({0.1f, 0.15f, 0.2f, 1});
    return label;
}

Button& MakeButton(engine::Scene& scene, const char* name, engine::Transform& parent, glm::vec2 position,
                   const std::string& label, glm::vec4 colour, int& clicks) {
    RectTransform& rt = Element(scene, name, parent, position, {296, 157});
    rt.gameObject().AddComponent<Image>().set_color(colour);
    auto& button = rt.gameObject().AddComponent<Button>();
    button.onClick.push_back([&clicks] { ++clicks; });
    Label(scene, "Text", rt.transform(), {0, 0}, {296, 157}, label, 48).set_color({1, 1, 1, 1});
    return button;
}

class UiPanelScreenshotTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        // The last press of a run is still held when it ends; each run starts with the pointer up.
        engine::Input::Reset();
        const char* keep = std::getenv("NERILO_UI_PANEL_DIR");
        _keep = keep != nullptr && *keep != '\0';
        _folder = _keep ? fs::path(keep)
                        : fs::temp_directory_path() / ("nerilo-ui-panel-" + std::to_string(::getpid()));
        fs::create_directories(_folder);
    }
    void TearDown() override {
        if (!_keep) {
            fs::remove_all(_folder);
        }
    }

    fs::path _folder;
    bool _keep = false;
};

TEST_P(UiPanelScreenshotTest, ShowsEveryGlyphAndClicksByScript) {
    std::string language = GetParam();
    PanelTexts texts = TextsFor(language);

    // Every character of the panel has a glyph in the fallback chain: nothing shows as a box.
    FontLibrary& fonts = FontLibrary::Shared();
    for (const std::string* text : {&texts.title, &texts.paragraph, &texts.ok, &texts.cancel}) {
        std::string plain = ParseRichText(*text, TextStyle{}).plain;
        for (size_t offset = 0; offset < plain.size();) {
            char32_t c = DecodeUtf8(plain, offset);
            if (c > U' ') {
                EXPECT_TRUE(fonts.Covers(c)) << language << ": U+" << std::hex << static_cast<unsigned>(c);
            }
        }
    }

    // 540 x 960 pixels for a 1080 x 1920 canvas: the OK button's centre (-170, -700 units from the
    // middle) is at (185, 830) pixels from the top left, the cancel button's at (355, 830).
    std::ofstream(_folder / "clicks.txt") << "0.4 press 185 830\n0.5 release 190 825\n"
                                          << "0.6 press 355 830\n0.7 move 355 600\n0.8 release 355 600\n"
                                          << "0.9 press 185 830\n";
    app::Options options;
    options.headless = true;
    options.virtualTime = true;
    options.seed = 1;
    options.seconds = 1.0;
    options.dataDir = (_folder / "data").string();
    options.script = (_folder / "clicks.txt").string();
    options.screenshot = (_folder / ("panel-" + language + ".png")).string();

    // The app brings the event system and the canvas renderer.
    const CanvasRenderer* renderer = nullptr;
    int drawCalls = 0;
    int ok = 0;
    int cancel = 0;
    bool pressedAtEnd = false;
    int code = app::Run(options, [&](engine::Scene& scene) {
        for (engine::FrameSystem* system : scene.systems()) {
            if (auto* canvases = dynamic_cast<CanvasRenderer*>(system)) {
                renderer = canvases;
            }
        }
        engine::GameObject& root = scene.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        // A picture of the renderer behind the panel, as the painted glass picture is: green at the
        // bottom, blue at the top.
        engine::Image picture;
        picture.width = 1;
        picture.height = 2;
        picture.rgba = {40, 70, 160, 255, 30, 150, 90, 255};
        auto& glass = Element(scene, "glass", root.transform(), {0, 0}, {1080, 1920})
                          .gameObject()
                          .AddComponent<RawImage>();
        glass.set_rendererTexture(engine::Texture::FromImage(picture));
        RectTransform& panel = Element(scene, "panel", root.transform(), {0, 0}, {960, 1700});
        panel.gameObject().AddComponent<Image>().set_color({0.93f, 0.96f, 0.98f, 0.92f});
        Label(scene, "title", panel.transform(), {0, 560}, {880, 500}, texts.title, 64).set_bold(false);
        Text& paragraph =
            Label(scene, "paragraph", panel.transform(), {0, -60}, {780, 700}, texts.paragraph, 44);
        paragraph.set_alignment(TextAnchor::UpperLeft);
        MakeButton(scene, "ok", root.transform(), {-170, -700}, texts.ok, {0.1f, 0.55f, 0.75f, 1}, ok);
        MakeButton(scene, "cancel", root.transform(), {170, -700}, texts.cancel, {0.55f, 0.6f, 0.65f, 1},
                   cancel);
        // Draw calls are read in the next frame, before the renderer is gone with the run.
        struct Probe : engine::Component {
            Probe(bool& pressed, const CanvasRenderer* canvases, int& calls)
                : _pressed(pressed), _canvases(canvases), _calls(calls) {}
            void LateUpdate() override {
                auto* button = gameObject().transform().Find("ok")->gameObject().GetComponent<Button>();
                _pressed = button->isPressed();
                _calls = _canvases != nullptr ? _canvases->drawCalls() : -1;
            }
            bool& _pressed;
            const CanvasRenderer* _canvases;
            int& _calls;
        };
        root.AddComponent<Probe>(pressedAtEnd, renderer, drawCalls);
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ok, 1) << "pressed and released on OK";
    EXPECT_EQ(cancel, 0) << "pressed on cancel, released above it";
    EXPECT_TRUE(pressedAtEnd) << "the last press holds OK down in the screenshot";
    EXPECT_EQ(drawCalls, 7) << "the glass picture, the plain panel, its texts on the glyph atlas, then each "
                               "button's plain colour and its label";
    ASSERT_TRUE(fs::exists(options.screenshot));
}

INSTANTIATE_TEST_SUITE_P(FiveLanguages, UiPanelScreenshotTest,
                         testing::Values("ja", "en", "ko", "fr", "zh-Hant"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
