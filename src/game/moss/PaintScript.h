#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <functional>
#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class ParticleSystem;
class Texture;
namespace ui {
class RawImage;
struct PointerEvent;
} // namespace ui
} // namespace engine

namespace game {

// The glass picture: a canvas in which moss patches are stamped and from which the finger wipes moss
// away, and the hit test that decides which patches a wipe has cleaned.
//
// All pixel work happens on a 540 x 960 canvas in a portrait frame with the origin at the bottom left;
// in landscape the layout turns the picture by 90 degrees and screen points are mapped into the frame.
// The canvas is kept as colours 0..1, rows from the bottom. A patch counts as cleaned when a sphere cast
// along the camera ray under the finger hits its collider, whatever is left of its picture.
class PaintScript : public engine::Component {
public:
    static constexpr int FRAME_WIDTH = 540;
    static constexpr int FRAME_HEIGHT = 960;
    // Real-time seconds between pushes of the canvas to the picture while a finger moves.
    static constexpr float REFRESH_SECONDS = 0.033f;
    // A finger move shorter than this (canvas pixels) waits until the distance adds up.
    static constexpr float MIN_STROKE = 4.0f;
    // Patches stand this far in front of the camera (world units).
    static constexpr float MOSS_DEPTH = 4.0f;
    static constexpr float CAST_RADIUS = 0.12f;
    static constexpr float CAST_LENGTH = 10.0f;

    [[nodiscard]] static PaintScript* instance() { return _instance.get(); }
    // The current gesture has cleaned at least one patch.
    static inline bool mossDeleteFlag = false;

    // Scales, grid and offset for the current screen; after every layout pass, before the moss is
    // restored.
    void OnResolutionChanged();
    // Every canvas pixel becomes clearColor; the picture is uploaded when `apply`.
    void ClearCanvas(bool apply);
    // Pushes the canvas to the picture.
    void TextureApply();
    // Places a patch in slot `mossID`, or in a random empty one for -1: its collider object in front of
    // the camera and its stamp in the canvas. False when no slot is empty.
    bool DrawMoss(bool textureApply, int mossID);

    // The gesture, from the picture's pointer events (screen pixels).
    void pointerDown(const engine::ui::PointerEvent& data);
    void pointerMove(const engine::ui::PointerEvent& data);
    void pointerUp(const engine::ui::PointerEvent& data);

    // Stamps `brush` along the canvas segment from `from` to `to` (one stamp per 2 pixels, the end point
    // left for the next segment): the eraser lowers the canvas alpha, the moss brush reveals the moss
    // picture. Pushes the canvas when the refresh time has come or `forceApply`.
    void AddToTexture(glm::vec2 from, glm::vec2 to, bool isEraser, bool forceApply);
    // Kills the patches that a sphere cast along the camera rays under the screen segment touches.
    void checkMossHit(glm::vec2 from, glm::vec2 to);

    // Screen pixels (bottom-left origin) to the canvas frame, for the current layout.
    [[nodiscard]] glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
    // The screen point of the patch in slot `mossID`.
    [[nodiscard]] glm::vec2 SlotScreenPoint(int mossID) const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Scene-supplied: the moss template's name, where patches go, the pictures and the sparkle.
    std::string mossTemplate = "moss";
    engine::Handle<engine::GameObject> mossContainer;
    engine::Handle<engine::ParticleSystem> cleanParticle;
    // The full moss picture (FRAME_WIDTH x FRAME_HEIGHT, rows from the top), which may still be in the
    // making when the painter wakes: it is waited for when the first patch is stamped, and read where it
    // was painted from then on, a stamp at a time.
    engine::PendingImage originalTex;
    // Paints the moss picture again, in the background. With it, the painter lets the picture go in the
    // frame after the stamps that read it, or KEEP_PICTURE_FRAMES frames after it wakes or a layout pass
    // when no stamp came (the moss is restored a couple of frames after a layout pass, and grows twice a
    // day), and has it painted again when it is next needed. Without it the picture is kept.
    std::function<engine::PendingImage()> paintOriginal;
    static constexpr long long KEEP_PICTURE_FRAMES = 10;
    // The two brushes, rows from the top: taken into the painter's own rows when it wakes, and let go then.
    engine::Image _eraser;
    engine::Image _mossBrush;
    glm::vec4 clearColor{0.0f};
    // Shows the canvas on the GPU when set; without it (a scene that does not draw) the canvas stays in
    // memory only.
    engine::Handle<engine::ui::RawImage> glassPicture;

    // The canvas and its picture. mainTex exists only while glassPicture does.
    std::shared_ptr<engine::Texture> mainTex;
    // 8 bits a channel, as the picture holds them: every stamp keeps the larger alpha or takes whole
    // steps away, so nothing is lost to rounding however often a place is painted and wiped.
    std::vector<glm::u8vec4> canvasColors;
    std::vector<glm::u8vec4> eraserColors;
    std::vector<glm::u8vec4> mossColors;

    bool mdflag = false;
    glm::vec2 currentPoint{0.0f};
    glm::vec2 prev_point{0.0f};
    glm::vec2 prev_mouse_pos{0.0f};
    float canvasScale = 1.0f;
    float screenScale = 1.0f;
    float gridSizeX = 1.0f;
    float gridSizeY = 1.0f;
    float offset = 0.0f;
    std::uint32_t layerMask = 1u << 13;
    // Real time of the last push of the canvas to the picture.
    float prev_time = 0.0f;
    glm::vec2 pos{0.0f};

    // The picture is shown in square cells of this many canvas pixels, and only the cells with
    // something to show are drawn: a clean glass costs the frame nothing.
    static constexpr int CELL = 30;
    static constexpr int CELL_COLUMNS = FRAME_WIDTH / CELL;
    static constexpr int CELL_ROWS = FRAME_HEIGHT / CELL;
    static_assert(CELL_COLUMNS * CELL == FRAME_WIDTH && CELL_ROWS * CELL == FRAME_HEIGHT);
    // Per cell, rows from the bottom: 1 where any pixel of the cell (or one beside it, which the
    // picture's smoothing reaches) is not fully clear.
    [[nodiscard]] const std::vector<std::uint8_t>& shownCells() const { return _shownCells; }

    // Pushes of the canvas to the picture since the painter was made, and texels they sent.
    [[nodiscard]] long long applyCount() const { return _applyCount; }

private:
    // Canvas pixels changed since the last push: [minX, maxX) x [minY, maxY).
    struct Dirty {
        int minX = FRAME_WIDTH;
        int minY = FRAME_HEIGHT;
        int maxX = 0;
        int maxY = 0;
        [[nodiscard]] bool empty() const { return minX >= maxX || minY >= maxY; }
    };
    void Stamp(glm::vec2 centre, bool isEraser);
    // The moss picture, when a patch needs it: waited for, or painted again if it was let go.
    const engine::Image& TakeOriginal();
    // Lets the moss picture go when it has not been needed for a while and can be painted again.
    void LetPictureGo();
    void MarkDirty(int x0, int y0, int x1, int y1);
    void Push();
    void UpdateShownCells();

    static inline engine::Handle<PaintScript> _instance;
    int _brushWidth = 0;
    int _brushHeight = 0;
    int _mossBrushWidth = 0;
    int _mossBrushHeight = 0;
    // The last frame in which the moss picture is kept without being read.
    long long _keepPictureUntil = 0;
    Dirty _dirty;
    std::vector<std::uint8_t> _shownCells;
    long long _applyCount = 0;
};

} // namespace game
