// nerilo-look [--bg N] [--each N] [--fish ID]... [--drop S] [app options]   the tank, e.g. with --headless
// --screenshot nerilo-look --thumbnails SHEET.png [--thumb-size PX]           the 35 shop thumbnails on one
// sheet
//
// Runs the app's tank with extra animals and a chosen background, or draws every type's thumbnail.
// Without --data-dir the save file goes to a fresh temporary folder, so the user's save is never used.
#include "app/App.h"
#include "content/fish/FishCatalogue.h"
#include "engine/core/Component.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "game/core/DataManager.h"
#include "game/sim/BoidsManager.h"
#include "platform/device/Window.h"
#include "platform/settings/DataFolder.h"
#include "scene/AnimalThumbnail.h"
#include "scene/MainScene.h"
#include "scene/TankArt.h"
#include "scene/TankHooks.h"
#include "scene/TankPictures.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// With 35 types this makes five full rows.
constexpr int SHEET_COLUMNS = 7;
// The card colour the thumbnails are laid on for looking at them.
constexpr std::uint8_t CARD[3] = {28, 52, 66};

struct LookOptions {
    std::optional<int> background;
    int each = 0;
    std::vector<int> fish;
    // Where the thumbnail sheet goes; when empty, the tank runs instead.
    std::string thumbnails;
    int thumbSize = 160;
    // Seconds at which a flake and a pellet drop into the middle of the tank; negative: none.
    float drop = -1.0f;
};

// Adds the extra animals once the tank has filled from the stored counts.
class ExtraAnimals : public engine::Component {
public:
    explicit ExtraAnimals(const LookOptions& options) : _options(options) {}
    // Adds `each` animals of every type and then one for each --fish given, so the two add up:
    // --each 2 with --fish 3 twice gives four of type 3. Without a BoidsManager nothing is added.
    void Start() override {
        game::BoidsManager* manager = game::BoidsManager::instance();
        if (manager == nullptr) {
            return;
        }
        for (int id = 0; id < content::FISH_TYPE_NUM; ++id) {
            for (int n = 0; n < _options.each; ++n) {
                manager->CreateFish(id);
            }
        }
        for (int id : _options.fish) {
            manager->CreateFish(id);
        }
    }
    void Update() override {
        // A negative time means no drop is pending. Setting it to -1 before dropping makes this
        // happen once rather than on every later frame. --drop 0 drops at the first update.
        if (_options.drop >= 0.0f && engine::Time::realtimeSinceStartup() >= _options.drop) {
            _options.drop = -1.0f;
            scene::DropFood(scene(), {-0.1f, 0.5f, 0.75f}, scene::FoodKind::FLAKE);
            scene::DropFood(scene(), {0.15f, 0.3f, 0.7f}, scene::FoodKind::PELLET);
        }
    }

private:
    // A copy of its own, because Update changes `drop`.
    LookOptions _options;
};

// Accepts a whole decimal number within `low` and `high`, both included. The check on `end`
// refuses trailing text such as "12px", and `error` covers empty text and numbers too large for an
// int.
std::optional<int> Integer(const char* text, int low, int high) {
    int value = 0;
    std::string_view view(text);
    auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error != std::errc() || end != view.data() + view.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Takes this tool's own options out of argv and leaves the app's in `rest`; nullopt on a bad value.
std::optional<LookOptions> TakeOwnOptions(int argc, char** argv, std::vector<char*>& rest, bool& hasDataDir) {
    LookOptions options;
    rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string_view arg(argv[i]);
        // An own option in last place has no value, so it matches none of the branches and goes on
        // to the app's parser like an unknown argument.
        const bool hasValue = i + 1 < argc;
        if (arg == "--bg" && hasValue) {
            options.background = Integer(argv[++i], 0, game::DataManager::BackgroundMax() - 1);
            if (!options.background) {
                return std::nullopt;
            }
        } else if (arg == "--each" && hasValue) {
            std::optional<int> each = Integer(argv[++i], 0, 50);
            if (!each) {
                return std::nullopt;
            }
            options.each = *each;
        } else if (arg == "--fish" && hasValue) {
            std::optional<int> id = Integer(argv[++i], 0, content::FISH_TYPE_NUM - 1);
            if (!id) {
                return std::nullopt;
            }
            options.fish.push_back(*id);
        } else if (arg == "--drop" && hasValue) {
            std::optional<int> at = Integer(argv[++i], 0, 3600);
            if (!at) {
                return std::nullopt;
            }
            options.drop = static_cast<float>(*at);
        } else if (arg == "--thumbnails" && hasValue) {
            options.thumbnails = argv[++i];
        } else if (arg == "--thumb-size" && hasValue) {
            std::optional<int> size = Integer(argv[++i], 16, 1024);
            if (!size) {
                return std::nullopt;
            }
            options.thumbSize = *size;
        } else {
            // Only notes that the option is there, in either spelling, and still passes it on. For
            // "--data-dir X" the folder X is passed on by the next round of the loop.
            hasDataDir = hasDataDir || arg == "--data-dir" || arg.starts_with("--data-dir=");
            rest.push_back(argv[i]);
        }
    }
    return options;
}

// Whether `folder` is where the app keeps the user's own save; --bg would change it.
bool IsTheUsersSaveFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // Resolves links and ".." in the part of the path that exists, so another spelling of the same
    // folder still compares equal, and a folder not created yet can be compared too.
    const std::filesystem::path given = std::filesystem::weakly_canonical(folder, error);
    if (error) {
        return false;
    }
    const std::filesystem::path users =
        std::filesystem::weakly_canonical(platform::DataFolder::Default(), error);
    return !error && given == users;
}

// Lays `picture` (rows top first) over the card colour at cell `index` of the sheet.
void Paste(engine::Image& sheet, const engine::Image& picture, int index) {
    // The cell size is taken from the picture, so all pictures on a sheet need the same size. At
    // 160 pixels, index 9 lands in column 2 of row 1, at (320, 160).
    const int x0 = (index % SHEET_COLUMNS) * picture.width;
    const int y0 = (index / SHEET_COLUMNS) * picture.height;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* from = &picture.rgba[static_cast<size_t>((y * picture.width + x) * 4)];
            std::uint8_t* to = &sheet.rgba[static_cast<size_t>(((y0 + y) * sheet.width + x0 + x) * 4)];
            const int alpha = from[3];
            for (int c = 0; c < 3; ++c) {
                // Mixes by alpha in whole numbers: 200 at alpha 128 over a card value of 28 gives
                // (200 * 128 + 28 * 127) / 255 = 114. Alpha 0 leaves the plain card and 255 the
                // plain picture.
                to[c] = static_cast<std::uint8_t>((from[c] * alpha + CARD[c] * (255 - alpha)) / 255);
            }
            to[3] = 255;
        }
    }
}

// Opens a headless window, draws each type at `thumbSize`, pastes it into one picture in memory
// and writes that at the end. Any failure returns 1 before the file is written, so there is no
// sheet with gaps.
int DrawThumbnailSheet(const LookOptions& options) {
    std::string error;
    platform::WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.headless = true;
    // Declared before the renderer and the scene, so it is destroyed after both. Its 64 pixels
    // have no bearing on the sheet, as each thumbnail is drawn at the size passed for it.
    auto window = platform::Window::Open(settings, error);
    if (window == nullptr) {
        std::fprintf(stderr, "nerilo-look: %s\n", error.c_str());
        return 1;
    }
    // The renderer outlives the scene, which still talks to its systems as it closes.
    engine::Renderer renderer;
    engine::Scene scene;
    scene.AddSystem(renderer);
    scene::TankArt::AddTo(scene);
    engine::FrameLoop loop(scene, true);
    const int rows = (content::FISH_TYPE_NUM + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
    engine::Image sheet{
        .width = SHEET_COLUMNS * options.thumbSize, .height = rows * options.thumbSize, .rgba = {}};
    // The product is worked out as an int. At the largest size, 1024, with five rows it is 7168 *
    // 5120 * 4 = 146800640, which fits.
    sheet.rgba.assign(static_cast<size_t>(sheet.width * sheet.height * 4), 0);
    for (int id = 0; id < content::FISH_TYPE_NUM; ++id) {
        auto target = scene::DrawAnimalThumbnail(scene, renderer, id, options.thumbSize);
        if (target == nullptr) {
            std::fprintf(stderr, "nerilo-look: no thumbnail for %d\n", id);
            return 1;
        }
        Paste(sheet, target->ReadPixels(), id);
        loop.RunFrame();
    }
    if (!engine::WritePng(sheet, options.thumbnails, error)) {
        std::fprintf(stderr, "nerilo-look: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d thumbnails of %d px\n", options.thumbnails.c_str(), content::FISH_TYPE_NUM,
                options.thumbSize);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    bool hasDataDir = false;
    std::optional<LookOptions> options = TakeOwnOptions(argc, argv, rest, hasDataDir);
    if (!options) {
        std::fprintf(stderr, "nerilo-look: --bg takes 0..9, --each 0..50, --fish 0..34, --drop 0..3600 s, "
                             "--thumb-size 16..1024\n");
        return 2;
    }
    // Leaves before any data folder is made or checked; app options given along with --thumbnails
    // are not looked at.
    if (!options->thumbnails.empty()) {
        return DrawThumbnailSheet(*options);
    }
    std::string dataDir;
    // `rest` holds plain pointers into this text and `dataDir`, so both are declared outside the
    // `if` and must stay unchanged while the options are parsed.
    std::string dataFlag = "--data-dir";
    if (!hasDataDir) {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-look-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "nerilo-look: cannot make a temporary data folder\n");
            return 2;
        }
        dataDir = pattern;
        rest.push_back(dataFlag.data());
        rest.push_back(dataDir.data());
    }
    auto parsed = app::ParseOptions(static_cast<int>(rest.size()), rest.data());
    // The parser can ask to end at once instead of returning options, and its exit code is passed
    // on.
    if (auto* exit = std::get_if<app::ExitNow>(&parsed)) {
        return exit->code;
    }
    const app::Options& appOptions = std::get<app::Options>(parsed);
    // Checked after parsing, when the folder is known whichever way it was given.
    if (IsTheUsersSaveFolder(appOptions.dataDir)) {
        std::fprintf(stderr, "nerilo-look: %s is the app's own save folder; nerilo-look leaves it alone\n",
                     appOptions.dataDir.c_str());
        return 2;
    }
    const LookOptions look = *options;
    // `look` lives until main returns, so the callback can hold it by reference while the app
    // runs. The scene is built first, and then the chosen background and the extra animals are
    // added on top.
    int code = app::Run(
        appOptions,
        [&look](engine::Scene& scene) {
            scene::BuildMainScene(scene);
            if (look.background) {
                game::DataManager::set_bg_type(*look.background);
            }
            scene.CreateObject("ExtraAnimals").AddComponent<ExtraAnimals>(look);
        },
        scene::StartPaintingTankPictures);
    // `dataDir` is filled only when this run made the folder, so one given with --data-dir is
    // kept. The error is taken but not used, so a failed clean-up does not change the app's exit
    // code.
    if (!dataDir.empty()) {
        std::error_code error;
        std::filesystem::remove_all(dataDir, error);
    }
    return code;
}
