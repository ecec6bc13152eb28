/*
 * Turns each canvas's draw list into runs for one shared batch, in the order Canvas::All gives, so
 * a higher sortingOrder lands on top. On the way, Upload finds each canvas texture by id in a
 * cache and refreshes its GPU copy when the revision has changed. A frame counter stamps the
 * entries used, and ReleaseUnused drops stale ones once the batch has ended. SceneClosing empties
 * the cache and the batch, and a later Draw builds them again.
 */
#include "engine/ui/CanvasRenderer.h"

#include "engine/core/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTexture.h"

namespace engine::ui {
namespace {

// A texture no canvas drew from for this many frames is released.
constexpr std::uint64_t UNUSED_FRAMES = 300;

} // namespace

CanvasRenderer::CanvasRenderer() = default;

CanvasRenderer::~CanvasRenderer() = default;

const CanvasRenderer::Uploaded& CanvasRenderer::Upload(const CanvasTexture& texture) {
    Uploaded& entry = _textures[texture.id()];
    entry.lastUsed = _frame;
    // A new entry has no texture and so is uploaded whatever its revision; one whose picture was
    // empty is tried again on each use until it has pixels.
    if (entry.texture != nullptr && entry.revision == texture.revision()) {
        return entry;
    }
    entry.revision = texture.revision();
    const engine::TextureFilter filter =
        texture.smooth ? engine::TextureFilter::Linear : engine::TextureFilter::Nearest;
    if (texture.isCoverage()) {
        const bool sameShape = entry.texture != nullptr && entry.smooth == texture.smooth &&
                               entry.texture->isCoverage() && entry.texture->width() == texture.width() &&
                               entry.texture->height() == texture.height();
        if (sameShape) {
            entry.texture->SetCoverage(texture.coverage());
        } else {
            entry.smooth = texture.smooth;
            entry.texture =
                engine::Texture::FromCoverage(texture.width(), texture.height(), texture.coverage(), filter);
        }
        return entry;
    }
    const engine::Image painted = texture.Paint();
    const engine::Image& pixels = texture.paintedWhenUploaded() ? painted : texture.pixels();
    if (pixels.empty()) {
        // Nothing to show yet (a picture still to be painted).
        entry.texture = nullptr;
        return entry;
    }
    // The texture is refilled in place only while filter, kind and size all match: a picture going
    // from 64 to 128 wide gets a new one.
    const bool sameShape = entry.texture != nullptr && entry.smooth == texture.smooth &&
                           !entry.texture->isCoverage() && entry.texture->width() == pixels.width &&
                           entry.texture->height() == pixels.height;
    if (sameShape) {
        entry.texture->SetImage(pixels);
    } else {
        entry.smooth = texture.smooth;
        entry.texture = engine::Texture::FromImage(pixels, filter);
    }
    return entry;
}

void CanvasRenderer::ReleaseUnused() {
    // An entry last used in frame 100 survives frame 399 and is dropped at the end of frame 400.
    std::erase_if(_textures,
                  [&](const auto& item) { return _frame - item.second.lastUsed >= UNUSED_FRAMES; });
}

void CanvasRenderer::Draw() {
    _drawCalls = 0;
    if (_failed) {
        return;
    }
    if (_batch == nullptr) {
        _batch = std::make_unique<engine::ScreenBatch>();
        if (!_batch->ok()) {
            // The failure sticks: later frames return early until SceneClosing clears the flag.
            _failed = true;
            return;
        }
    }
    ++_frame;
    _batch->Begin(Screen::width(), Screen::height());
    for (Canvas* canvas : Canvas::All()) {
        canvas->Build(_list);
        if (_list.vertices.empty()) {
            continue;
        }
        _runs.clear();
        for (const DrawCommand& command : _list.commands) {
            const Rect clip = command.clip;
            // Skipping before Upload means a fully clipped command does not count as a use of its
            // texture.
            if (clip.width() <= 0.0f || clip.height() <= 0.0f) {
                continue;
            }
            const bool plain = command.texture == nullptr && command.externalTexture == 0;
            unsigned int texture = command.externalTexture;
            if (texture == 0 && command.texture != nullptr) {
                const Uploaded& uploaded = Upload(*command.texture);
                texture = uploaded.texture != nullptr ? uploaded.texture->handle() : 0;
            }
            // Texture 0 in a run means plain colour, so a command whose picture is still empty has
            // to be left out here.
            if (texture == 0 && !plain) {
                continue;
            }
            // The position drops its fraction and the size rounds: a clip starting at 10.6 and
            // 99.5 wide becomes 10 and 100.
            _runs.push_back({.texture = texture,
                             .scissorX = static_cast<int>(clip.min.x),
                             .scissorY = static_cast<int>(clip.min.y),
                             .scissorWidth = static_cast<int>(clip.width() + 0.5f),
                             .scissorHeight = static_cast<int>(clip.height() + 0.5f),
                             .first = command.first,
                             .count = command.count});
        }
        // Must come before the next canvas is built, because Build clears the list these runs
        // point into.
        _batch->Draw(_list.vertices, _runs);
        _drawCalls += static_cast<int>(_runs.size());
    }
    _batch->End();
    ReleaseUnused();
}

void CanvasRenderer::SceneClosing() {
    _textures.clear();
    _batch.reset();
    _failed = false;
}

} // namespace engine::ui
