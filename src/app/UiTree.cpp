/*
 * Flattens the live canvases into a list of UiElement records, then serves two uses of that list:
 * a JSON dump and a lookup by name. CollectUi lays out each active canvas and walks its tree depth
 * first, passing path, group opacity and raycast blocking down from parent to child. The list is a
 * snapshot, so it has to be collected again after the interface changes. UiDumpJson and
 * FindTapTarget work only on the records and, for the dump, the window size.
 */
#include "app/UiTree.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace app {
namespace {

// What an element inherits from its ancestors. It is passed by value, so a group's fade reaches
// its own subtree and not its siblings.
struct Walk {
    std::string path;
    float alpha = 1.0f;
    bool blocks = true;
};

bool Pressable(const engine::GameObject& object, const Walk& walk) {
    if (walk.alpha <= 0.0f || !walk.blocks) {
        return false;
    }
    // An enabled button settles the answer alone; an input field on the same object is asked only
    // when there is none.
    if (auto* button = object.GetComponent<engine::ui::Button>(); button != nullptr && button->enabled()) {
        return button->IsInteractable();
    }
    auto* field = object.GetComponent<engine::ui::InputField>();
    return field != nullptr && field->enabled() && field->interactable &&
           engine::ui::IsInteractableInGroups(object);
}

void Collect(const engine::ui::RectTransform& element, Walk walk, std::vector<UiElement>& out) {
    const engine::GameObject& object = element.gameObject();
    // Returning here drops the whole subtree, since children are visited only from this call.
    if (!object.activeSelf()) {
        return;
    }
    walk.path = walk.path.empty() ? object.name() : walk.path + "/" + object.name();
    if (auto* group = object.GetComponent<engine::ui::CanvasGroup>(); group != nullptr && group->enabled()) {
        walk.alpha *= group->alpha;
        walk.blocks = walk.blocks && group->blocksRaycasts;
    }
    UiElement item;
    item.path = walk.path;
    // Render pixels (y up) to window pixels (y down), as script positions are given.
    engine::ui::Rect rect = element.screenRect();
    float sx =
        static_cast<float>(engine::Screen::windowWidth()) / static_cast<float>(engine::Screen::width());
    float sy =
        static_cast<float>(engine::Screen::windowHeight()) / static_cast<float>(engine::Screen::height());
    item.x = rect.min.x * sx;
    // The top edge in window space comes from the largest y: in a window 960 pixels high with a
    // render height of 1920, max.y = 1900 gives 960 - 950 = 10.
    item.y = static_cast<float>(engine::Screen::windowHeight()) - rect.max.y * sy;
    item.width = rect.width() * sx;
    item.height = rect.height() * sy;
    item.opacity = walk.alpha;
    if (auto* graphic = object.GetComponent<engine::ui::Graphic>();
        graphic != nullptr && graphic->enabled()) {
        // The graphic's own alpha goes into the item and not into walk.alpha, so it neither dims
        // the children nor affects pressable.
        item.opacity *= graphic->color().a * graphic->tint.a;
    }
    if (auto* text = object.GetComponent<engine::ui::Text>(); text != nullptr && text->enabled()) {
        item.hasText = true;
        item.text = text->text();
    }
    item.pressable = Pressable(object, walk);
    out.push_back(std::move(item));
    for (engine::Transform* child : object.transform().children()) {
        // A child without a RectTransform is skipped together with everything below it.
        if (auto* childElement = child->gameObject().GetComponent<engine::ui::RectTransform>()) {
            Collect(*childElement, walk, out);
        }
    }
}

float Rounded(float value) {
    return std::round(value * 100.0f) / 100.0f;
}

} // namespace

std::vector<UiElement> CollectUi() {
    std::vector<UiElement> elements;
    for (engine::ui::Canvas* canvas : engine::ui::Canvas::All()) {
        if (!canvas->gameObject().activeInHierarchy()) {
            continue;
        }
        canvas->Layout();
        if (auto* root = canvas->GetComponent<engine::ui::RectTransform>()) {
            Collect(*root, Walk{}, elements);
        }
    }
    return elements;
}

std::string UiDumpJson(const std::vector<UiElement>& elements) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const UiElement& element : elements) {
        nlohmann::ordered_json item;
        item["path"] = element.path;
        item["rect"] = {Rounded(element.x), Rounded(element.y), Rounded(element.width),
                        Rounded(element.height)};
        // Leaving the key out keeps an element without text apart from one whose text is empty.
        if (element.hasText) {
            item["text"] = element.text;
        }
        item["opacity"] = Rounded(element.opacity);
        item["pressable"] = element.pressable;
        list.push_back(std::move(item));
    }
    nlohmann::ordered_json dump;
    dump["window"] = {{"width", engine::Screen::windowWidth()}, {"height", engine::Screen::windowHeight()}};
    dump["elements"] = std::move(list);
    // Texts come from the app's own tables, but a stray byte must not stop the dump.
    return dump.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::variant<UiElement, std::string> FindTapTarget(const std::vector<UiElement>& elements,
                                                   const std::string& name) {
    // Points into the caller's list, which stays unchanged for the whole call.
    std::vector<const UiElement*> matches;
    const std::string suffix = "/" + name;
    for (const UiElement& element : elements) {
        // The leading slash makes whole names match: "Play" finds "Menu/Play" but not
        // "Menu/Replay".
        bool named = element.path == name ||
                     (element.path.size() > suffix.size() &&
                      element.path.compare(element.path.size() - suffix.size(), suffix.size(), suffix) == 0);
        if (named && element.opacity > 0.0f && element.width > 0.0f && element.height > 0.0f) {
            matches.push_back(&element);
        }
    }
    // Being pressable is not required for a match, so the caller may get an element that takes no
    // press now.
    if (matches.size() == 1) {
        return *matches.front();
    }
    std::string candidates;
    auto add = [&candidates](const UiElement& element) {
        candidates += candidates.empty() ? "" : ", ";
        candidates += element.path;
    };
    if (matches.empty()) {
        for (const UiElement& element : elements) {
            if (element.pressable) {
                add(element);
            }
        }
        return "tap " + name + ": no visible UI element of that name; pressable now: " +
               (candidates.empty() ? std::string("none") : candidates);
    }
    for (const UiElement* element : matches) {
        add(*element);
    }
    return "tap " + name + ": " + std::to_string(matches.size()) + " visible elements match: " + candidates;
}

} // namespace app
