/*
 * Times two pieces of CPU-side UI work: building a canvas's draw list and laying out a paragraph.
 * The canvas benchmark fills a scene with nested rect transforms, images and texts, then calls
 * Build repeatedly on the unchanged tree. The layout benchmark bypasses scene and canvas, passing
 * parsed text straight to LayoutText. Neither creates a window or GL context here, and setup stays
 * outside the timed loops.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace engine::ui;

namespace {

RectTransform& Element(engine::Scene& scene, engine::Transform& parent, glm::vec2 position, glm::vec2 size) {
    auto& rt = scene.CreateObject("e", &parent).AddComponent<RectTransform>();
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

// A shop-sized canvas: 35 rows, each a button picture, a thumbnail and three labels.
void ShopCanvas(engine::Scene& scene, Canvas*& canvas) {
    engine::Screen::SetSize(1080, 1920);
    engine::GameObject& root = scene.CreateObject("Canvas");
    canvas = &root.AddComponent<Canvas>();
    RectTransform& content = Element(scene, root.transform(), {0, 0}, {1000, 35 * 200});
    for (int i = 0; i < 35; ++i) {
        // Rows sit 200 apart and are 180 high, leaving gaps of 20. Their y runs from 3400 for row
        // 0 to 3400 - 34 * 200 = -3400 for row 34, symmetric about zero; changing the row count
        // means changing 3400 and the content height too.
        RectTransform& row = Element(scene, content.transform(), {0, 3400.0f - i * 200.0f}, {1000, 180});
        row.gameObject().AddComponent<Image>();
        Element(scene, row.transform(), {-400, 0}, {160, 160}).gameObject().AddComponent<Image>();
        const char* texts[] = {"Neon Tetra", "Price : 1,200G", "Owned : 3"};
        for (int t = 0; t < 3; ++t) {
            // The labels' y values are 50, 0 and -50, so at height 50 they stack without
            // overlapping.
            auto& label = Element(scene, row.transform(), {100, 50.0f - t * 50.0f}, {600, 50})
                              .gameObject()
                              .AddComponent<Text>();
            label.set_text(texts[t]);
        }
    }
}

// One frame of the canvas when nothing changed: the walk, the transforms and the batching.
void BM_ShopCanvasBuild(benchmark::State& state) {
    engine::Scene scene;
    Canvas* canvas = nullptr;
    ShopCanvas(scene, canvas);
    DrawList list;
    // An untimed first build keeps first-time work out of the measurement.
    canvas->Build(list);
    for (auto _ : state) {
        canvas->Build(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["drawCalls"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_ShopCanvasBuild);

// Shaping and breaking a Japanese paragraph (what a text costs when its content changes).
void BM_LayoutJapaneseParagraph(benchmark::State& state) {
    TextStyle base;
    base.size = 44;
    // Parsed once, so markup parsing is not part of the measured time.
    RichText text =
        ParseRichText("このアプリでは、手軽に熱帯魚を飼うことができます。お掃除とエサやりが終わったら、"
                      "あとは魚たちを眺めて楽しみましょう！1日1回、魚のお世話をしてあげてください。",
                      base);
    FontLibrary& fonts = FontLibrary::Shared();
    TextLayoutSettings settings;
    settings.scaleFactor = 0.5f;
    TextLayoutResult result;
    for (auto _ : state) {
        LayoutText(text, Rect{{0, 0}, {780, 700}}, settings, fonts, result);
        benchmark::DoNotOptimize(result.glyphs.data());
    }
}
BENCHMARK(BM_LayoutJapaneseParagraph);

} // namespace
