/*
 * Draws a picture from one of two sources, a canvas texture it merely points to or a renderer
 * texture it shares ownership of; setting either drops the other. The mesh is a single quad, or
 * one quad per horizontal run of shown cells when a grid is set. Setters mark the mesh dirty, and
 * OnPopulateMesh maps the same fractions onto both the element's rectangle and the uvRect.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void RawImage::set_texture(const CanvasTexture* texture) {
    _texture = texture;
    _rendererTexture.reset();
    SetVerticesDirty();
}

void RawImage::set_rendererTexture(std::shared_ptr<const Texture> texture) {
    _rendererTexture = std::move(texture);
    _texture = nullptr;
    SetVerticesDirty();
}

unsigned int RawImage::externalTexture() const {
    return _rendererTexture ? _rendererTexture->handle() : 0;
}

void RawImage::set_uvRect(Rect uv) {
    _uvRect = uv;
    SetVerticesDirty();
}

void RawImage::set_shownCells(int columns, int rows, std::vector<std::uint8_t> shown) {
    const bool whole = columns <= 0 || rows <= 0;
    // A 4 x 2 grid needs exactly 8 entries. On a mismatch, zeroing columns leads into the branch
    // below, so the mesh builder never reads past the end of the cells.
    if (!whole && shown.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) {
        Log::Error("RawImage", "shown cells do not match the grid; the whole picture is drawn");
        columns = 0;
    }
    if (columns <= 0 || rows <= 0) {
        // The whole picture has one stored form, 0 x 0 with no cells, so the comparison below
        // recognises repeats of it and OnPopulateMesh can test the columns alone.
        columns = rows = 0;
        shown.clear();
    }
    // Passing the same cells again costs no rebuild.
    if (columns == _cellColumns && rows == _cellRows && shown == _shownCells) {
        return;
    }
    _cellColumns = columns;
    _cellRows = rows;
    _shownCells = std::move(shown);
    SetVerticesDirty();
}

const CanvasTexture* RawImage::mainTexture() const {
    return _texture;
}

void RawImage::OnPopulateMesh(std::vector<UIVertex>& triangles, const MeshContext& context) {
    const Rect& rect = context.rect;
    // With no picture from either source the element is a plain coloured rectangle.
    if (_texture == nullptr && !_rendererTexture) {
        AddQuad(triangles, rect.min, rect.max, {}, {}, color32());
        return;
    }
    // Texture coordinates of both kinds run from the picture's top row down.
    const auto quad = [&](glm::vec2 from, glm::vec2 to) {
        // from and to are fractions counted from the bottom-left corner, while v runs down, hence
        // 1 - y: with the full uvRect the bottom edge samples v = 1 and the top edge v = 0.
        const glm::vec2 uvFrom = _uvRect.min + from * _uvRect.size();
        const glm::vec2 uvTo = _uvRect.min + to * _uvRect.size();
        AddQuad(triangles, rect.min + from * rect.size(), rect.min + to * rect.size(),
                {uvFrom.x, 1.0f - uvFrom.y}, {uvTo.x, 1.0f - uvTo.y}, color32());
    };
    // Also keeps the divisions by the grid size below away from zero.
    if (_cellColumns == 0) {
        quad({0.0f, 0.0f}, {1.0f, 1.0f});
        return;
    }
    // One quad per run of shown cells along a row.
    const glm::vec2 cell{1.0f / static_cast<float>(_cellColumns), 1.0f / static_cast<float>(_cellRows)};
    for (int row = 0; row < _cellRows; ++row) {
        const std::uint8_t* shown =
            &_shownCells[static_cast<size_t>(row) * static_cast<size_t>(_cellColumns)];
        for (int column = 0; column < _cellColumns;) {
            if (shown[column] == 0) {
                ++column;
                continue;
            }
            const int first = column;
            // Joining neighbours saves vertices: shown cells 0 1 1 0 1 give two quads, columns 1
            // to 3 and 4 to 5, which is 0.2 to 0.6 and 0.8 to 1 of the width.
            while (column < _cellColumns && shown[column] != 0) {
                ++column;
            }
            quad(glm::vec2(static_cast<float>(first), static_cast<float>(row)) * cell,
                 glm::vec2(static_cast<float>(column), static_cast<float>(row + 1)) * cell);
        }
    }
}

} // namespace engine::ui
