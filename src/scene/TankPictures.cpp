/*
 * Keeps one process-wide set of pending pictures, filled once by StartPaintingTankPictures and
 * emptied slot by slot as the Take functions hand them out. An empty slot makes its Take function
 * start from scratch, so callers get a picture whether or not the early start happened.
 */
#include "scene/TankPictures.h"

#include "content/moss/MossArt.h"
#include "content/scenery/Scenery.h"
#include "game/core/DataManager.h"

#include <algorithm>
#include <utility>

namespace scene {
namespace {

struct Started {
    bool started = false;
    engine::PendingImage moss;
    engine::PendingImage sand;
    engine::PendingImage shimmer;
    engine::PendingImage ripple;
    engine::PendingImage background;
    int backgroundType = -1;
};

// Built on the first call and shared by every function below.
Started& Pictures() {
    static Started pictures;
    return pictures;
}

engine::Image SandFloor() {
    return content::PaintSandFloor(SAND_PICTURE_SIZE);
}
engine::Image SurfaceShimmer() {
    return content::PaintSurfaceShimmer();
}
engine::Image RippleMap() {
    return content::PaintDistortionNormalMap();
}

// The started picture of `slot`, let go by the slot, or `paint`'s picture now.
engine::Image Take(engine::PendingImage& slot, engine::Image (*paint)()) {
    // An empty slot means never started or already taken; both are painted on the calling thread.
    if (!slot.valid()) {
        return paint();
    }
    engine::Image image = slot.get();
    slot = {};
    return image;
}

} // namespace

void StartPaintingTankPictures() {
    Started& pictures = Pictures();
    if (pictures.started) {
        return;
    }
    // Stays set after the pictures are taken, so a later call does not paint them again.
    pictures.started = true;
    // The first frame waits for the background longest, so it starts first.
    const int type = std::clamp(game::DataManager::bg_type(), 0, content::BACKGROUND_NUM - 1);
    // Kept after clamping, so a stored type past the end is remembered as the last background and
    // matches a request for that one.
    pictures.backgroundType = type;
    // The type is captured by value because the painting can outlast this call.
    pictures.background = engine::PaintInBackground([type] { return content::PaintBackground(type); });
    pictures.sand = engine::PaintInBackground(SandFloor);
    pictures.shimmer = engine::PaintInBackground(SurfaceShimmer);
    pictures.ripple = engine::PaintInBackground(RippleMap);
    pictures.moss = engine::PaintInBackground(content::PaintMossPicture);
}

engine::PendingImage TakeMossPicture() {
    engine::PendingImage& slot = Pictures().moss;
    if (!slot.valid()) {
        return engine::PaintInBackground(content::PaintMossPicture);
    }
    // Hands over the pending picture without waiting and empties the slot, so a second call starts
    // a new painting.
    return std::exchange(slot, {});
}

engine::Image TakeSandFloorPicture() {
    return Take(Pictures().sand, SandFloor);
}

engine::Image TakeSurfaceShimmerPicture() {
    return Take(Pictures().shimmer, SurfaceShimmer);
}

engine::Image TakeRippleMapPicture() {
    return Take(Pictures().ripple, RippleMap);
}

engine::Image TakeBackgroundPicture(int type) {
    Started& pictures = Pictures();
    // A request for another type leaves the early picture in its slot: with type 2 started, asking
    // for 0 paints 0 now, and a later request for 2 still finds its picture.
    if (pictures.background.valid() && pictures.backgroundType == type) {
        engine::Image image = pictures.background.get();
        pictures.background = {};
        return image;
    }
    return content::PaintBackground(type);
}

} // namespace scene
