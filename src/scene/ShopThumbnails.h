#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

namespace scene {

// Draws the shop's pictures once, when the shop first opens: one animal per frame, in the order of the
// list, into the "Image" of each fish button of `content`, then the Easy Cleaner into
// "ButtonCleaner/Image". Only a scene that
// draws (TankArt) gets them; elsewhere the buttons keep empty pictures.
class ShopThumbnails : public engine::Component {
public:
    static constexpr int SIZE = 256;

    engine::Handle<engine::GameObject> content;

    void Start() override;

private:
    engine::Routine DrawAll();
};

} // namespace scene
