#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

#include <string>
#include <vector>

namespace engine::ui {
class Image;
}

namespace game {

// A picture banner of a sibling app: the Japanese picture (bannerSprites[1]) when the language in use is
// Japanese, else bannerSprites[0], chosen each time the banner becomes visible. A tap logs the banner's
// event, opens the app's store page and plays the click.
class SiblingBanner : public engine::Component {
public:
    std::vector<engine::ui::Sprite> bannerSprites;
    engine::Handle<engine::ui::Image> bannerImage;

    void OnEnable() override;

protected:
    void Open(const char* eventName, const std::string& packageId);
};

class ZorvikBanner : public SiblingBanner {
public:
    void OnClick();
};

class KelmarBanner : public SiblingBanner {
public:
    void OnClickKelmar();
};

} // namespace game
