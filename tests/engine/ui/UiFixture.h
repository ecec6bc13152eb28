#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <string>

// A scene with one canvas on a screen of a given size, an event system and a virtual-time frame loop.
class UiFixture : public testing::Test {
protected:
    explicit UiFixture(glm::ivec2 screen = {1080, 1920}) {
        engine::Screen::SetSize(screen.x, screen.y);
        engine::Input::Reset();
        scene.AddSystem(events);
        canvas = &scene.CreateObject("Canvas").AddComponent<engine::ui::Canvas>();
    }
    ~UiFixture() override { engine::Input::Reset(); }

    engine::ui::RectTransform& root() const { return *canvas->GetComponent<engine::ui::RectTransform>(); }

    // An element pinned by its anchors, pivot, position and size, under `parent` (the canvas if null).
    engine::ui::RectTransform& Element(const std::string& name, engine::ui::RectTransform* parent,
                                       glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                                       glm::vec2 size) {
        engine::GameObject& object =
            scene.CreateObject(name, &(parent != nullptr ? *parent : root()).transform());
        auto& rt = object.AddComponent<engine::ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.pivot = pivot;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return rt;
    }

    // One frame in which the pointer goes down, moves or comes up at `at` (pixels, origin bottom left).
    void Press(glm::vec2 at) {
        Frame([&] { engine::Input::PressPointer(at); });
    }
    void Move(glm::vec2 at) {
        Frame([&] { engine::Input::MovePointer(at); });
    }
    void Release(glm::vec2 at) {
        Frame([&] { engine::Input::ReleasePointer(at); });
    }
    void Click(glm::vec2 at) {
        Press(at);
        Release(at);
    }
    template <typename F>
    void Frame(F input) {
        engine::Input::BeginFrame();
        input();
        loop.RunFrame();
    }
    void Frame() {
        Frame([] {});
    }

    engine::ui::EventSystem events;
    engine::Scene scene;
    engine::FrameLoop loop{scene, true};
    engine::ui::Canvas* canvas = nullptr;
};
