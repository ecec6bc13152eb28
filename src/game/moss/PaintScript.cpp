/*
 * Stamps moss into a canvas in memory, wipes it out along the finger's path and uploads the
 * changed rectangle. Drawing goes through AddToTexture to Stamp, which widens the dirty rectangle;
 * Push sends that rectangle, recomputes the shown cells it touches and resets it. A wipe has two
 * separate effects: Update erases pixels up to currentPoint, while checkMossHit kills the patches
 * whose colliders lie under the path. OnResolutionChanged has to run before screen points or slots
 * are mapped, because both mappings read the scale, grid and offset it sets.
 */
#include "game/moss/PaintScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RawImage.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/moss/MossCollider.h"
#include "game/moss/MossView.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace game {
namespace {

constexpr const char* TAG = "PaintScript";
constexpr float FRAME_W = static_cast<float>(PaintScript::FRAME_WIDTH);
constexpr float FRAME_H = static_cast<float>(PaintScript::FRAME_HEIGHT);

// An image (rows from the top) as colours with rows from the bottom, the canvas's order.
std::vector<glm::u8vec4> ColoursOf(const engine::Image& image) {
    std::vector<glm::u8vec4> colours;
    // A picture whose byte count does not match its size gives no colours; TakeBrush then records
    // a brush of size 0, with which Stamp draws nothing.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return colours;
    }
    colours.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = &image.rgba[static_cast<size_t>(image.height - 1 - y) * image.width * 4];
        std::memcpy(&colours[static_cast<size_t>(y) * image.width], in, static_cast<size_t>(image.width) * 4);
    }
    return colours;
}

// a * b of two 8-bit fractions of 255, rounded to nearest: what the product of the two fractions
// would upload as.
std::uint8_t Product(std::uint8_t a, std::uint8_t b) {
    // Adding 127 rounds instead of cutting off: 200 * 200 = 40000 gives 157, where plain division
    // gives 156. The product is computed as int, so it cannot overflow.
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// An eraser pixel of alpha b takes 1 - b away; a pixel of alpha 0 is no part of the brush. Whole steps
// of 8 bits are taken, so wiping the same place again and again loses nothing to rounding.
void Erase(glm::u8vec4& pixel, std::uint8_t b) {
    // A brush alpha of 200 takes 55 away, so a pixel at 100 goes to 45 and then to 0. Alpha 255
    // takes nothing, and alpha 0 is skipped, as it would otherwise take the full 255.
    if (b > 0) {
        pixel.a = static_cast<std::uint8_t>(std::max(pixel.a - (255 - b), 0));
    }
}

float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

// Brush pixels as canvas rows; the brush's picture is let go once taken. A brush not set again since
// it was last taken stays as it is.
void TakeBrush(engine::Image& brush, std::vector<glm::u8vec4>& colours, int& width, int& height) {
    if (brush.empty()) {
        return;
    }
    colours = ColoursOf(brush);
    width = colours.empty() ? 0 : brush.width;
    height = colours.empty() ? 0 : brush.height;
    brush = {};
}

} // namespace

void PaintScript::Awake() {
    _instance = this;
}

void PaintScript::OnDestroy() {
    if (_instance.get() == this) {
        _instance = nullptr;
    }
}

void PaintScript::OnEnable() {
    // A gesture cut off by disabling the painter must not go on when it is enabled again.
    mdflag = false;
    canvasColors.resize(static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT);
    if (glassPicture) {
        mainTex = std::make_shared<engine::Texture>(FRAME_WIDTH, FRAME_HEIGHT);
    }
    // Runs after the texture is made, so that the whole clear canvas is uploaded to it. Earlier
    // stamps are wiped as well, so moss has to be drawn again after every enabling.
    ClearCanvas(true);
    if (engine::ui::RawImage* picture = glassPicture.get()) {
        picture->set_rendererTexture(mainTex);
    }
    TakeBrush(_eraser, eraserColors, _brushWidth, _brushHeight);
    TakeBrush(_mossBrush, mossColors, _mossBrushWidth, _mossBrushHeight);
    _keepPictureUntil = engine::Time::frameCount() + KEEP_PICTURE_FRAMES;
}

const engine::Image& PaintScript::TakeOriginal() {
    // LetPictureGo keeps the picture while the frame count is at or below this mark, so it lasts
    // through the current frame. This also cuts short a longer hold set by a layout pass.
    _keepPictureUntil = engine::Time::frameCount();
    if (!originalTex.valid() && paintOriginal) {
        originalTex = paintOriginal();
    }
    // get() waits here for a picture still in the making, so the first stamp may block.
    const bool whole = originalTex.valid() && originalTex.get().width == FRAME_WIDTH &&
                       originalTex.get().height == FRAME_HEIGHT &&
                       originalTex.get().rgba.size() == static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT * 4;
    if (!whole) {
        engine::Log::Error(TAG, engine::Concat("the moss picture must be ", FRAME_WIDTH, "x", FRAME_HEIGHT,
                                               " pixels; the glass shows no moss"));
        originalTex = engine::ReadyImage(
            {.width = FRAME_WIDTH,
             .height = FRAME_HEIGHT,
             .rgba = std::vector<std::uint8_t>(static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT * 4, 0)});
    }
    return originalTex.get();
}

void PaintScript::OnResolutionChanged() {
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    screenScale = static_cast<float>(engine::Screen::currentResolution().width) / 1080.0f;
    if (MossView::IsPortrait()) {
        // On a 1080 x 2400 screen the scale is 0.5, the grid cells are 270 x 270 and the offset is
        // (2400 - 1920) / 2 = 240, which centres the canvas. On a screen shorter than 16:9 the
        // offset is negative and the canvas ends lie off the screen.
        canvasScale = FRAME_W / w;
        gridSizeX = w * 0.25f;
        gridSizeY = std::min(gridSizeX, std::min(w / FRAME_W * FRAME_H, h) / 7.0f);
        offset = (h - w * FRAME_H / FRAME_W) * 0.5f;
    } else {
        // The same sums with width and height exchanged: the short side is now the height, and the
        // offset runs along x.
        canvasScale = FRAME_W / h;
        gridSizeY = h * 0.25f;
        gridSizeX = std::min(gridSizeY, std::min(h / FRAME_W * FRAME_H, w) / 7.0f);
        offset = (w - h * FRAME_H / FRAME_W) * 0.5f;
    }
    engine::Log::Info(TAG, engine::Concat("OnResolutionChanged screenScale=", screenScale, " w=", w));
    // The moss is restored a couple of frames after a layout pass: the picture it needs is painted
    // meanwhile.
    _keepPictureUntil = engine::Time::frameCount() + KEEP_PICTURE_FRAMES;
    // Starts the painting early, so that the restore that follows waits less or not at all.
    if (!originalTex.valid() && paintOriginal) {
        originalTex = paintOriginal();
    }
}

void PaintScript::LetPictureGo() {
    if (!paintOriginal || engine::Time::frameCount() <= _keepPictureUntil) {
        return;
    }
    // A picture still in the making is let go once made: dropping it sooner would wait for it.
    if (originalTex.valid() && originalTex.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        originalTex = {};
    }
}

glm::vec2 PaintScript::ScreenToCanvas(glm::vec2 screen) const {
    // With the 1080 x 2400 figures, screen point (540, 1200) maps to the canvas centre (270, 480).
    // In landscape at 2400 x 1080, (1200, 540) maps there too, and the canvas top lies towards the
    // left of the screen. Points beyond the canvas are not clamped here; Stamp clips them.
    if (MossView::IsPortrait()) {
        return {screen.x * canvasScale, (screen.y - offset) * canvasScale};
    }
    return {screen.y * canvasScale, FRAME_H - (screen.x - offset) * canvasScale};
}

glm::vec2 PaintScript::SlotScreenPoint(int mossID) const {
    const auto column = static_cast<float>(mossID % 4);
    // Rows 2 to 7 move down to 1 to 6 on a long screen. Id 13 is column 1, row 3; on a long
    // portrait screen with 270-pixel cells and offset 240 it stands at (405, 780).
    const auto row = static_cast<float>(mossID / 4 - (MossView::IsLongScreen() ? 1 : 0));
    if (MossView::IsPortrait()) {
        return {gridSizeX * 0.5f + gridSizeX * column, offset + gridSizeY * row};
    }
    return {offset + gridSizeX * row, gridSizeY * 0.5f + gridSizeY * column};
}

void PaintScript::ClearCanvas(bool apply) {
    // Clamping keeps the value within what 8 bits hold, and the added 0.5 rounds it: a channel of
    // 0.5 becomes 128.
    const glm::u8vec4 clear(glm::clamp(clearColor, 0.0f, 1.0f) * 255.0f + 0.5f);
    std::fill(canvasColors.begin(), canvasColors.end(), clear);
    MarkDirty(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
    if (apply) {
        Push();
    }
}

void PaintScript::TextureApply() {
    Push();
}

bool PaintScript::DrawMoss(bool textureApply, int mossID) {
    if (mossID == -1) {
        mossID = MossCollider::GetEmptyPos();
        if (mossID == -1) {
            return false;
        }
    }
    pos = SlotScreenPoint(mossID);
    const engine::Camera* camera = engine::Camera::main();
    // Places the collider on the camera ray through the slot's screen point, so that a finger over
    // the stamp hits it. Without a camera the patch goes to the origin but is still registered and
    // stamped.
    const glm::vec3 world =
        camera != nullptr ? camera->ScreenToWorldPoint({pos, MOSS_DEPTH}) : glm::vec3(0.0f);
    engine::GameObject* container = mossContainer.get();
    engine::GameObject* patch = scene().Instantiate(mossTemplate, world, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                                    container != nullptr ? &container->transform() : nullptr);
    if (patch == nullptr) {
        return false;
    }
    if (auto* collider = patch->GetComponent<MossCollider>()) {
        // Marks the slot as taken, so the next GetEmptyPos passes it over and GetBoolList includes
        // it.
        collider->set_id(mossID);
    }
    patch->set_name(engine::Concat("Moss", mossID));
    const glm::vec2 p = ScreenToCanvas(pos);
    AddToTexture(p, p, false, textureApply);
    return true;
}

void PaintScript::pointerDown(const engine::ui::PointerEvent& data) {
    // A press during a running gesture is ignored, so it cannot reset the stroke's start or the
    // record that a patch was cleaned.
    if (mdflag) {
        return;
    }
    mdflag = true;
    prev_mouse_pos = data.position;
    mossDeleteFlag = false;
    currentPoint = ScreenToCanvas(data.position);
    AddToTexture(currentPoint, currentPoint, true, false);
    prev_point = currentPoint;
}

void PaintScript::pointerMove(const engine::ui::PointerEvent& data) {
    if (!mdflag) {
        return;
    }
    // Hits are tested on every move event, in screen pixels, so no part of the path is missed.
    // Erasing is left to Update, which draws one straight segment to the latest point however many
    // moves a frame brings.
    checkMossHit(prev_mouse_pos, data.position);
    prev_mouse_pos = data.position;
    currentPoint = ScreenToCanvas(data.position);
}

void PaintScript::Update() {
    LetPictureGo();
    if (mdflag && glm::distance(currentPoint, prev_point) >= MIN_STROKE) {
        AddToTexture(prev_point, currentPoint, true, false);
        prev_point = currentPoint;
    }
}

void PaintScript::pointerUp(const engine::ui::PointerEvent& data) {
    (void)data;
    mdflag = false;
    // Stamps made since the last timed push may still be waiting, so they are sent now, whether or
    // not a patch was cleaned.
    TextureApply();
    if (!mossDeleteFlag) {
        return;
    }
    // The slots were emptied as the patches were killed; saving them once per gesture avoids a
    // write for every patch.
    DataManager::set_mossExistList(MossCollider::GetBoolList());
    // Reached only when this gesture cleaned something, so wiping an already clean glass earns no
    // bonus.
    if (MossCollider::mossCount == 0) {
        if (DataManager::tutorial_status() == 1) {
            DataManager::set_tutorial_status(2);
        }
        if (engine::ParticleSystem* sparkle = cleanParticle.get()) {
            sparkle->Play();
        }
        if (IMossView* view = MossView::Current()) {
            view->ShowCleanUpBonus();
        }
    }
}

void PaintScript::checkMossHit(glm::vec2 from, glm::vec2 to) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Of(scene());
    if (camera == nullptr || world == nullptr) {
        return;
    }
    const float sampleSpacing = static_cast<float>(engine::Screen::width()) / 30.0f;
    // On a 1080-pixel wide screen samples lie about 36 pixels apart: a move of 100 pixels gives 2,
    // at its start and its middle. The end is the first sample of the next move. At least one step
    // is taken, which also keeps the division below from being by zero.
    const int steps = static_cast<int>(std::max(glm::distance(from, to) / sampleSpacing, 1.0f));
    for (int i = 0; i < steps; ++i) {
        const glm::vec2 p = from + static_cast<float>(i) * (to - from) / static_cast<float>(steps);
        const engine::Ray ray = camera->ScreenPointToRay(p);
        for (const engine::RaycastHit& hit :
             world->SphereCastAll(ray.origin, CAST_RADIUS, ray.direction, CAST_LENGTH, layerMask)) {
            auto* patch = hit.collider->GetComponent<MossCollider>();
            // A killed patch's object lives on until the end of the frame and can be hit again by
            // the next sample; kill() returns true just once, so it is counted once.
            if (patch == nullptr || !patch->kill()) {
                continue;
            }
            // Restarts the growth time, so the next patch comes a full growth period after the
            // last one cleaned.
            DataManager::set_last_moss_time(TrustedClock::currentDate());
            mossDeleteFlag = true;
            // The prompt is held back as soon as the last patch goes, while the finger is still
            // down; the bonus waits for pointerUp.
            if (MossCollider::mossCount == 0) {
                if (IMossView* view = MossView::Current()) {
                    view->HoldBackPrompt();
                }
            }
        }
    }
}

void PaintScript::AddToTexture(glm::vec2 from, glm::vec2 to, bool isEraser, bool forceApply) {
    // A segment of 10 pixels gets 5 stamps, at 0, 2, 4, 6 and 8, and one of no length gets a
    // single stamp. Stamping the end as well would erase the joint with the next segment twice.
    const int count = static_cast<int>(std::max(glm::distance(from, to) * 0.5f, 1.0f));
    const glm::vec2 step = (to - from) / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        Stamp(from + static_cast<float>(i) * step, isEraser);
    }
    const float now = Now();
    // Limits uploads during a stroke. RestoreMoss in Main sets prev_time itself to hold this push
    // back while it stamps many patches.
    if (now - prev_time > REFRESH_SECONDS || forceApply) {
        Push();
        prev_time = now;
    }
}

void PaintScript::Stamp(glm::vec2 c, bool isEraser) {
    const bool transposed = isEraser && !MossView::IsPortrait();
    const int bw = isEraser ? _brushWidth : _mossBrushWidth;
    const int bh = isEraser ? _brushHeight : _mossBrushHeight;
    if (bw == 0 || bh == 0) {
        return;
    }
    // The brush's extent on the canvas: laid transposed for the eraser in landscape, where the picture
    // is turned.
    const int spanX = transposed ? bh : bw;
    const int spanY = transposed ? bw : bh;
    // The corner may lie outside the canvas: a 40-pixel brush centred at x = 10 starts at -10, so
    // canvas columns 0 to 29 are drawn from brush columns 10 to 39.
    const int x0 = static_cast<int>(c.x - static_cast<float>(spanX) / 2.0f);
    const int y0 = static_cast<int>(c.y - static_cast<float>(spanY) / 2.0f);
    const int fromX = std::max(x0, 0);
    const int toX = std::min(x0 + spanX, FRAME_WIDTH);
    const int fromY = std::max(y0, 0);
    const int toY = std::min(y0 + spanY, FRAME_HEIGHT);
    // Leaving here, before TakeOriginal, means that a stamp wholly off the canvas never waits for
    // the moss picture.
    if (fromX >= toX || fromY >= toY) {
        return;
    }
    const engine::Image* original = isEraser ? nullptr : &TakeOriginal();
    MarkDirty(fromX, fromY, toX, toY);
    for (int y = fromY; y < toY; ++y) {
        glm::u8vec4* row = &canvasColors[static_cast<size_t>(y) * FRAME_WIDTH];
        if (!isEraser) {
            const glm::u8vec4* brush = &mossColors[static_cast<size_t>(y - y0) * bw];
            // The picture's rows run from the top; the canvas's from the bottom.
            const std::uint8_t* picture =
                &original->rgba[static_cast<size_t>(FRAME_HEIGHT - 1 - y) * FRAME_WIDTH * 4];
            for (int x = fromX; x < toX; ++x) {
                const std::uint8_t* in = picture + static_cast<size_t>(x) * 4;
                // Colour comes from the picture at the same canvas position, so overlapping
                // patches join without a seam. The larger alpha wins: over a pixel at 80, picture
                // alpha 200 and brush alpha 200 give 157, and a soft brush edge never thins moss
                // already there.
                row[x] = glm::u8vec4(in[0], in[1], in[2],
                                     std::max<int>(row[x].a, Product(in[3], brush[x - x0].a)));
            }
        } else if (!transposed) {
            const glm::u8vec4* brush = &eraserColors[static_cast<size_t>(y - y0) * bw];
            for (int x = fromX; x < toX; ++x) {
                Erase(row[x], brush[x - x0].a);
            }
        } else {
            // Canvas row y takes brush column y - y0; canvas column x takes brush row x - x0.
            const glm::u8vec4* column = &eraserColors[static_cast<size_t>(y - y0)];
            for (int x = fromX; x < toX; ++x) {
                // Steps of bw walk down one brush column: with bw = 40, the fourth canvas column
                // reads the entry 120 past the column's start.
                Erase(row[x], column[static_cast<size_t>(x - x0) * bw].a);
            }
        }
    }
}

void PaintScript::MarkDirty(int x0, int y0, int x1, int y1) {
    // An empty rectangle has its minimum at the frame size and its maximum at 0, so the first call
    // takes over its bounds exactly. Later ones give the box around all changes, including
    // untouched pixels between distant stamps.
    _dirty.minX = std::min(_dirty.minX, x0);
    _dirty.minY = std::min(_dirty.minY, y0);
    _dirty.maxX = std::max(_dirty.maxX, x1);
    _dirty.maxY = std::max(_dirty.maxY, y1);
}

void PaintScript::Push() {
    ++_applyCount;
    if (_dirty.empty()) {
        return;
    }
    if (mainTex) {
        const engine::TexelRect changed{.x = _dirty.minX,
                                        .y = _dirty.minY,
                                        .width = _dirty.maxX - _dirty.minX,
                                        .height = _dirty.maxY - _dirty.minY};
        mainTex->SetPixels(canvasColors, changed);
    }
    UpdateShownCells();
    // Reset only after UpdateShownCells, which reads the rectangle to find the cells to recompute.
    _dirty = Dirty{};
}

void PaintScript::UpdateShownCells() {
    // New cells start as shown until they are decided; once the size is right, this changes
    // nothing.
    _shownCells.resize(static_cast<size_t>(CELL_COLUMNS) * CELL_ROWS, 1);
    // A changed pixel decides the cells it lies in and those whose border it touches.
    const int firstColumn = std::max(_dirty.minX - 1, 0) / CELL;
    const int lastColumn = std::min(_dirty.maxX, FRAME_WIDTH - 1) / CELL;
    const int firstRow = std::max(_dirty.minY - 1, 0) / CELL;
    const int lastRow = std::min(_dirty.maxY, FRAME_HEIGHT - 1) / CELL;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // Widens the cell by one pixel on each side, within the canvas: column 1 is tested
            // over x = 29 to 60.
            const int x0 = std::max(column * CELL - 1, 0);
            const int x1 = std::min((column + 1) * CELL + 1, FRAME_WIDTH);
            const int y0 = std::max(row * CELL - 1, 0);
            const int y1 = std::min((row + 1) * CELL + 1, FRAME_HEIGHT);
            bool shown = false;
            // Stops at the first pixel that is not clear, so only an empty cell is read in full.
            for (int y = y0; y < y1 && !shown; ++y) {
                const glm::u8vec4* line = &canvasColors[static_cast<size_t>(y) * FRAME_WIDTH];
                shown = std::any_of(line + x0, line + x1, [](const glm::u8vec4& c) { return c.a != 0; });
            }
            _shownCells[static_cast<size_t>(row) * CELL_COLUMNS + static_cast<size_t>(column)] =
                shown ? 1 : 0;
        }
    }
    if (engine::ui::RawImage* picture = glassPicture.get()) {
        picture->set_shownCells(CELL_COLUMNS, CELL_ROWS, _shownCells);
    }
}

} // namespace game
