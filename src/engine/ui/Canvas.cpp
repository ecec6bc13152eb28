#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::ui {
namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

template <typename T>
T* EnabledComponent(const GameObject& object) {
    T* component = object.GetComponent<T>();
    return component != nullptr && component->enabled() ? component : nullptr;
}

} // namespace

// What a parent hands down to each child element while the canvas is walked.
struct Canvas::Node {
    glm::mat4 toScreen{1.0f}; // the element's local units to pixels
    Rect rect;                // the element's rectangle, local units
    float alpha = 1.0f;       // product of the fade groups down to here
    bool blocksRaycasts = true;
    Rect clip; // pixels
};

float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) {
        return 1.0f;
    }
    // Blending on a log scale makes a screen twice as wide and half as high come out even at 0.5.
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * std::clamp(match, 0.0f, 1.0f));
}

float Canvas::scaleFactor() const {
    return ScaleFactorFor({Screen::width(), Screen::height()}, referenceResolution, matchWidthOrHeight);
}

glm::vec2 Canvas::size() const {
    return glm::vec2(Screen::width(), Screen::height()) / scaleFactor();
}

void Canvas::Awake() {
    _root = GetComponent<RectTransform>();
    if (_root == nullptr) {
        _root = &gameObject().AddComponent<RectTransform>();
    }
    Layout();
}

void Canvas::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) {
        all.push_back(this);
    }
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

void Canvas::OnDestroy() {
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::All() {
    auto& all = Registry();
    // Insertion sort: stable, in place, and the list is short and nearly always sorted already.
    for (size_t i = 1; i < all.size(); ++i) {
        for (size_t j = i; j > 0 && all[j - 1]->sortingOrder > all[j]->sortingOrder; --j) {
            std::swap(all[j - 1], all[j]);
        }
    }
    return all;
}

void Canvas::Layout() {
    if (_root == nullptr) {
        _root = GetComponent<RectTransform>();
        if (_root == nullptr) {
            return;
        }
    }
    glm::vec2 screen(Screen::width(), Screen::height());
    float scale = scaleFactor();
    _context.scaleFactor = scale;
    _root->anchorMin = _root->anchorMax = _root->pivot = glm::vec2(0.5f);
    _root->anchoredPosition = glm::vec2(0.0f);
    _root->sizeDelta = screen / scale;
    _root->_rootToScreen = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(screen * 0.5f, 0.0f)),
                                      glm::vec3(scale, scale, 1.0f));
}

// Calls `visit` for each active child element of `element`, with the node it inherits.
template <typename Visit>
void Canvas::ForEachChild(const RectTransform& element, const Node& node, Visit visit) {
    for (Transform* childTransform : element.transform().children()) {
        GameObject& child = childTransform->gameObject();
        auto* childElement = child.activeSelf() ? child.GetComponent<RectTransform>() : nullptr;
        if (childElement == nullptr) {
            continue;
        }
        Node childNode = node;
        childNode.toScreen = node.toScreen * childElement->LocalToParentIn(node.rect);
        childNode.rect = childElement->RectIn(node.rect);
        visit(*childElement, childNode);
    }
}

// A graphic whose rectangle lies far outside the clip (a row scrolled out of its list) would only be
// scissored away: it is left out of the draw list. The margin of half the rectangle's size on every side
// keeps text that spills a little past its rectangle.
bool Canvas::MayShowIn(const Node& node) {
    const Rect onScreen = TransformRect(node.toScreen, node.rect);
    const glm::vec2 margin = onScreen.size() * 0.5f;
    return onScreen.max.x + margin.x > node.clip.min.x && onScreen.min.x - margin.x < node.clip.max.x &&
           onScreen.max.y + margin.y > node.clip.min.y && onScreen.min.y - margin.y < node.clip.max.y;
}

Canvas::Node Canvas::RootNode() {
    Node node;
    node.toScreen = _root->_rootToScreen;
    node.rect = _root->rect();
    node.clip = {{0.0f, 0.0f}, glm::vec2(Screen::width(), Screen::height())};
    return node;
}

void Canvas::Build(DrawList& out) {
    out.Clear();
    Layout();
    if (_root != nullptr && gameObject().activeInHierarchy()) {
        BuildNode(*_root, RootNode(), out);
    }
}

void Canvas::BuildNode(RectTransform& element, const Node& parentNode, DrawList& out) {
    const GameObject& object = element.gameObject();
    Node node = parentNode;
    if (auto* group = EnabledComponent<CanvasGroup>(object)) {
        node.alpha *= group->alpha;
    }
    if (node.alpha <= 0.0f) {
        return;
    }
    auto* mask = EnabledComponent<Mask>(object);
    auto* graphic = EnabledComponent<Graphic>(object);
    if (graphic != nullptr && (mask == nullptr || mask->showMaskGraphic) && MayShowIn(node)) {
        _context.rect = node.rect;
        const std::vector<UIVertex>& mesh = graphic->Mesh(_context);
        glm::vec4 tint = graphic->tint * glm::vec4(1.0f, 1.0f, 1.0f, node.alpha);
        // A graphic faded out to nothing still costs its pixels if drawn.
        const bool shows = std::ranges::any_of(mesh, [&](const UIVertex& v) {
            return std::round(static_cast<float>(v.color.a) * tint.a) > 0.0f;
        });
        if (shows) {
            std::span<UIVertex> target =
                out.Append(graphic->mainTexture(), graphic->externalTexture(), node.clip, mesh.size());
            const glm::mat4& m = node.toScreen;
            for (size_t i = 0; i < mesh.size(); ++i) {
                const UIVertex& v = mesh[i];
                glm::vec4 c = glm::vec4(v.color) * tint;
                target[i] = {glm::vec2(m * glm::vec4(v.position, 0.0f, 1.0f)), v.uv,
                             Color32(glm::clamp(glm::round(c), glm::vec4(0.0f), glm::vec4(255.0f)))};
            }
        }
    }
    if (mask != nullptr) {
        node.clip = node.clip.Intersect(TransformRect(node.toScreen, node.rect));
    }
    ForEachChild(element, node,
                 [&](RectTransform& child, const Node& childNode) { BuildNode(child, childNode, out); });
}

GameObject* Canvas::Raycast(glm::vec2 screenPoint) {
    Layout();
    GameObject* hit = nullptr;
    if (_root != nullptr && gameObject().activeInHierarchy()) {
        RaycastNode(*_root, RootNode(), screenPoint, hit);
    }
    return hit;
}

void Canvas::RaycastNode(RectTransform& element, const Node& parentNode, glm::vec2 point, GameObject*& hit) {
    GameObject& object = element.gameObject();
    Node node = parentNode;
    if (auto* group = EnabledComponent<CanvasGroup>(object)) {
        node.alpha *= group->alpha;
        node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
    }
    // A faded-out or see-through panel is not there for the pointer, and neither are its children.
    if (node.alpha <= 0.0f || !node.blocksRaycasts || !node.clip.Contains(point)) {
        return;
    }
    auto* graphic = EnabledComponent<Graphic>(object);
    glm::vec2 local;
    if (graphic != nullptr && graphic->raycastTarget && ScreenToLocal(node.toScreen, point, local) &&
        node.rect.Contains(local)) {
        hit = &object;
    }
    if (EnabledComponent<Mask>(object) != nullptr) {
        node.clip = node.clip.Intersect(TransformRect(node.toScreen, node.rect));
    }
    ForEachChild(element, node, [&](RectTransform& child, const Node& childNode) {
        RaycastNode(child, childNode, point, hit);
    });
}

} // namespace engine::ui
