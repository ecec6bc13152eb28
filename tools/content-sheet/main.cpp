// nerilo-content-sheet: writes every generated picture to PNG files so they can be looked at without
// the GL renderer: backgrounds, floor, water surface, light shaft, distortion map, bubble, each fish's
// albedo, each fish drawn from the side, and a contact sheet of all 35 fish at their true relative sizes.

#include "content/fish/FishCatalogue.h"
#include "content/fish/FishMaterial.h"
#include "content/fish/FishPortrait.h"
#include "content/scenery/Scenery.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Reports a failure on stderr and returns false rather than stopping, so the caller can go on with
// the remaining pictures.
bool Write(const engine::Image& image, const std::filesystem::path& path) {
    std::string error;
    if (!engine::WritePng(image, path.string(), error)) {
        std::fprintf(stderr, "nerilo-content-sheet: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Pads to two digits so that the files sort by id: "fish_" and 7 give "fish_07.png".
std::string Numbered(const char* prefix, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%02d.png", prefix, n);
    return name;
}

// A 3 x 5 pixel digit font, enough to label the sheet's cells with their ids.
void DrawNumber(engine::Image& image, int x, int y, int number, int size) {
    constexpr std::array<unsigned, 10> DIGITS = {0x7b6f, 0x2492, 0x73e7, 0x79e7, 0x49ed,
                                                 0x79cf, 0x7bcf, 0x4927, 0x7bef, 0x79ef};
    std::string text = std::to_string(number);
    for (size_t d = 0; d < text.size(); ++d) {
        unsigned bits = DIGITS[static_cast<size_t>(text[d] - '0')];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Each digit is 15 bits, row by row from the top with the lowest bit at the left:
                // row 2, column 1 is bit 2 * 3 + 1 = 7.
                if (((bits >> (row * 3 + col)) & 1u) == 0) {
                    continue;
                }
                for (int sy = 0; sy < size; ++sy) {
                    for (int sx = 0; sx < size; ++sx) {
                        // A digit takes four columns, three for its shape and one as a gap, so at
                        // size 3 the second digit starts 12 pixels after the first.
                        int px = x + (static_cast<int>(d) * 4 + col) * size + sx;
                        int py = y + row * size + sy;
                        // Pixels outside the picture are skipped, so a number may run over an
                        // edge.
                        if (px >= 0 && py >= 0 && px < image.width && py < image.height) {
                            std::uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
                            p[0] = p[1] = p[2] = 255;
                            p[3] = 255;
                        }
                    }
                }
            }
        }
    }
}

engine::Image ContactSheet() {
    constexpr int COLUMNS = 5;
    constexpr int CELL_W = 300;
    constexpr int CELL_H = 190;
    // Rounds up so that a last, partly filled row still gets its space: 35 fish fill 7 rows, and
    // 36 would need 8.
    int rows = (content::FISH_TYPE_NUM + COLUMNS - 1) / COLUMNS;
    engine::Image sheet{COLUMNS * CELL_W, rows * CELL_H,
                        std::vector<std::uint8_t>(static_cast<size_t>(COLUMNS * CELL_W) * rows * CELL_H * 4)};
    for (int id = 0; id < content::FISH_TYPE_NUM; ++id) {
        // One width for every cell, so the animals keep their sizes relative to each other.
        float shade = 0.16f + 0.04f * static_cast<float>((id / COLUMNS + id % COLUMNS) % 2);
        // `shade` alternates between 0.16 and 0.20 by column plus row, like a chessboard, so
        // neighbouring cells can be told apart. Fish 0 gets 0.16, while fish 1 beside it and fish
        // 5 below it get 0.20.
        content::PortraitSettings settings{.width = CELL_W,
                                           .height = CELL_H,
                                           .worldWidth = 0.48f,
                                           .background = {shade * 0.5f, shade * 0.9f, shade * 1.2f, 1.0f}};
        engine::Image cell = content::DrawFishPortrait(id, settings);
        // Fish 7 sits in column 2 of row 1, so its cell starts at pixel (600, 190).
        int ox = (id % COLUMNS) * CELL_W;
        int oy = (id / COLUMNS) * CELL_H;
        for (int y = 0; y < CELL_H; ++y) {
            for (int x = 0; x < CELL_W; ++x) {
                for (int k = 0; k < 4; ++k) {
                    // The portrait is read with CELL_W as its row length, so it has to come back
                    // in exactly the size asked for in `settings`.
                    sheet.rgba[((static_cast<size_t>(oy + y)) * sheet.width + ox + x) * 4 + k] =
                        cell.rgba[(static_cast<size_t>(y) * CELL_W + x) * 4 + k];
                }
            }
        }
        // Drawn after the copy, which would otherwise paint over the label.
        DrawNumber(sheet, ox + 6, oy + 6, id, 3);
    }
    return sheet;
}

// The ten backgrounds side by side, each shrunk by box filtering to `cell` pixels.
engine::Image BackgroundSheet(int cell) {
    constexpr int COLUMNS = 5;
    int rows = (content::BACKGROUND_NUM + COLUMNS - 1) / COLUMNS;
    engine::Image sheet{COLUMNS * cell, rows * cell,
                        std::vector<std::uint8_t>(static_cast<size_t>(COLUMNS * cell) * rows * cell * 4)};
    for (int i = 0; i < content::BACKGROUND_NUM; ++i) {
        engine::Image bg = content::PaintBackground(i);
        // The side of the square of source pixels averaged into one. A picture 1024 wide and a
        // cell of 256 give 4, so each result is the mean of 16 pixels. `cell` must not exceed the
        // picture's width, since a step of 0 would divide by zero below. The same step serves the
        // rows, so the picture must also be at least `cell * step` high.
        int step = bg.width / cell;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                for (int k = 0; k < 4; ++k) {
                    int sum = 0;
                    for (int sy = 0; sy < step; ++sy) {
                        for (int sx = 0; sx < step; ++sx) {
                            sum +=
                                bg.rgba[(static_cast<size_t>(y * step + sy) * bg.width + x * step + sx) * 4 +
                                        k];
                        }
                    }
                    // Row and column of the cell are turned into pixels first, then into a byte
                    // offset with four bytes per pixel.
                    size_t o = (static_cast<size_t>((i / COLUMNS) * cell + y) * sheet.width +
                                (i % COLUMNS) * cell + x) *
                               4;
                    sheet.rgba[o + static_cast<size_t>(k)] = static_cast<std::uint8_t>(sum / (step * step));
                }
            }
        }
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes every procedural picture of the aquarium to PNG files."};
    std::string out = "content-sheet";
    app.add_option("--out", out, "Folder for the PNG files (created if missing)");
    CLI11_PARSE(app, argc, argv);

    std::error_code error;
    // A folder that already exists is not an error here, so the tool can be run again into the
    // same place.
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "nerilo-content-sheet: cannot create %s: %s\n", out.c_str(),
                     error.message().c_str());
        return 1;
    }
    std::filesystem::path dir(out);
    bool ok = true;
    for (int i = 0; i < content::BACKGROUND_NUM; ++i) {
        // `Write` stands to the left of `&&` on purpose: the other way round, one failed picture
        // would keep all later ones from being written.
        ok = Write(content::PaintBackground(i), dir / Numbered("background_", i)) && ok;
    }
    ok = Write(content::PaintSandFloor(), dir / "floor.png") && ok;
    ok = Write(content::PaintSurfaceShimmer(), dir / "surface.png") && ok;
    ok = Write(content::PaintSunShaft(), dir / "sunshaft.png") && ok;
    ok = Write(content::PaintDistortionNormalMap(), dir / "distortion.png") && ok;
    ok = Write(content::PaintBubble(), dir / "bubble.png") && ok;
    for (int id = 0; id < content::FISH_TYPE_NUM; ++id) {
        ok = Write(content::MakeFishMaterial(id).albedo, dir / Numbered("fish_texture_", id)) && ok;
        // Uses the default portrait settings, unlike the contact sheet, which draws each fish
        // again with one shared width and its own backdrop.
        ok = Write(content::DrawFishPortrait(id), dir / Numbered("fish_", id)) && ok;
    }
    ok = Write(ContactSheet(), dir / "fish_sheet.png") && ok;
    ok = Write(BackgroundSheet(256), dir / "background_sheet.png") && ok;
    std::printf("nerilo-content-sheet: wrote %s\n", out.c_str());
    // One failed picture is enough for exit code 1, even though the others were written.
    return ok ? 0 : 1;
}
