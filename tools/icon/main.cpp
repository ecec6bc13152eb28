// nerilo-icon: draws the app's icon as the hicolor theme wants it, one PNG per size and a scalable SVG.
#include "IconRaster.h"
#include "IconSvg.h"
#include "TankIcon.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App cli{"nerilo-icon: writes OUT/scalable/NAME.svg and OUT/SxS/NAME.png for each size S"};
    std::string out;
    std::string name = "nerilo";
    std::vector<int> sizes = {48, 64, 128, 256, 512};
    cli.add_option("--out", out, "folder to write into (the theme's layout below it)")->required();
    cli.add_option("--name", name, "file name of the icon without extension")->capture_default_str();
    // Sizes given on the command line replace the default list; one outside 16 to 1024 ends the
    // program at the parse below, before a file is written.
    cli.add_option("--sizes", sizes, "sizes in pixels")->capture_default_str()->check(CLI::Range(16, 1024));
    CLI11_PARSE(cli, argc, argv);

    const icon::Icon tank = icon::TankIcon();
    const std::filesystem::path root(out);
    std::error_code error;
    // The error_code overload does not throw. A folder that could not be made shows up as a failed
    // write further down.
    std::filesystem::create_directories(root / "scalable", error);
    std::ofstream svg(root / "scalable" / (name + ".svg"), std::ios::binary | std::ios::trunc);
    svg << icon::ToSvg(tank);
    // Stream errors stick, so this one test after the flush catches a failed open as well as a
    // failed write.
    if (!svg.flush()) {
        std::cerr << "nerilo-icon: cannot write " << (root / "scalable").string() << "\n";
        return 1;
    }
    for (int size : sizes) {
        // The theme's folder name, such as 48x48. The first picture that fails ends the run, and
        // those already written stay.
        const std::filesystem::path folder = root / (std::to_string(size) + "x" + std::to_string(size));
        std::filesystem::create_directories(folder, error);
        std::string failure;
        if (!engine::WritePng(icon::Rasterize(tank, size), (folder / (name + ".png")).string(), failure)) {
            std::cerr << "nerilo-icon: " << failure << "\n";
            return 1;
        }
    }
    return 0;
}
