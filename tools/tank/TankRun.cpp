// nerilo-tank --seconds 60 --seed 3 --fish 0 --fish 16 --feed 2:0,0.3,0.75 --feed 5:0.1,-0.6,0.6:pellet
// Runs the tank without a window and prints one line per second and one per food eaten or gone. Each
// line counts the pairs of fish bodies passing through each other; the last one sums them up.
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/core/DataManager.h"
#include "game/sim/BodyContact.h"
#include "game/sim/BoidsManager.h"
#include "platform/settings/DataFolder.h"
#include "scene/MainScene.h"
#include "scene/TankHooks.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// One --feed order and how far it has got: waiting, dropped, then reported as gone. Both flags
// only ever turn on, so an order drops its food once and prints one line.
struct Drop {
    double time = 0.0;
    glm::vec3 point{0.0f};
    scene::FoodKind kind = scene::FoodKind::FLAKE;
    // Empty before the drop as well as after the food is gone, which is why `dropped` has to be
    // asked too.
    engine::Handle<engine::GameObject> food;
    bool dropped = false;
    bool reported = false;
};

// The whole text must be a number: "0.3" passes, while "0.3x" and an empty part give nothing.
// from_chars takes no leading plus sign or space.
std::optional<float> Number(std::string_view text) {
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "T:X,Y,Z" or "T:X,Y,Z:pellet".
std::optional<Drop> ParseDrop(const std::string& text) {
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    for (size_t cut = rest.find_first_of(":,"); cut != std::string_view::npos;
         cut = rest.find_first_of(":,")) {
        // Cuts at either separator, so "2:0,0.3,0.75" becomes the parts 2, 0, 0.3 and 0.75. The
        // parts are views into `text` and are used only while it lives.
        parts.push_back(rest.substr(0, cut));
        rest = rest.substr(cut + 1);
    }
    parts.push_back(rest);
    // Four parts are the time and the point; a fifth can only be the word "pellet". Without it the
    // food stays a flake.
    if (parts.size() != 4 && parts.size() != 5) {
        return std::nullopt;
    }
    Drop drop;
    std::optional<float> values[4];
    for (size_t i = 0; i < 4; ++i) {
        values[i] = Number(parts[i]);
        if (!values[i]) {
            return std::nullopt;
        }
    }
    drop.time = *values[0];
    drop.point = {*values[1], *values[2], *values[3]};
    if (parts.size() == 5) {
        if (parts[4] != "pellet") {
            return std::nullopt;
        }
        drop.kind = scene::FoodKind::PELLET;
    }
    return drop;
}

// The flocking fish's bodies where they are now.
void BodiesOf(const std::vector<engine::Handle<engine::GameObject>>& fish,
              std::vector<engine::RoundShape>& bodies) {
    // The caller passes the same vector each frame, so clearing it keeps its memory for reuse.
    // Empty handles and fish without a collider are skipped, so the result can be shorter than the
    // fish list.
    bodies.clear();
    for (const auto& one : fish) {
        if (const auto* body = one ? one->GetComponent<engine::Collider>() : nullptr) {
            bodies.push_back(engine::RoundShapeOf(body->worldShape()));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Runs the aquarium's tank headless and reports what the animals do."};
    double seconds = 30.0;
    std::uint64_t seed = 1;
    std::vector<int> fish;
    std::vector<std::string> feeds;
    std::string dataDir = ".";
    cli.add_option("--seconds", seconds, "Seconds of virtual time to run")->check(CLI::PositiveNumber);
    cli.add_option("--seed", seed, "Seed of the random numbers");
    cli.add_option("--fish", fish, "Fish type id to add after the stored ones (repeatable)")
        ->check(CLI::Range(0, 34));
    cli.add_option("--feed", feeds, "T:X,Y,Z[:pellet]: drop food at world point X,Y,Z at T seconds");
    cli.add_option("--data-dir", dataDir, "Folder of the save file");
    CLI11_PARSE(cli, argc, argv);

    std::vector<Drop> drops;
    // All orders are parsed before the data folder is claimed, so a mistyped one ends the run
    // without touching it.
    for (const std::string& text : feeds) {
        std::optional<Drop> drop = ParseDrop(text);
        if (!drop) {
            std::fprintf(stderr, "nerilo-tank: --feed %s is not T:X,Y,Z or T:X,Y,Z:pellet\n", text.c_str());
            return 2;
        }
        drops.push_back(*drop);
    }
    if (auto error = platform::DataFolder::Claim(dataDir)) {
        std::fprintf(stderr, "nerilo-tank: %s\n", error->message.c_str());
        // Exit code 3 tells a caller that the folder is in use; 2 stands for any other bad
        // argument or folder.
        return error->problem == platform::DataFolder::Problem::InUse ? 3 : 2;
    }
    platform::DataFolder::Set(dataDir);
    engine::Log::SetEchoToStderr(true);
    // Seeded before the scene is built, so that numbers drawn from engine::Random during the
    // building follow the seed as well.
    engine::Random::Seed(seed);

    engine::Scene tank;
    scene::BuildMainScene(tank);
    engine::FrameLoop loop(tank, true);
    loop.RunFrames(2);
    for (int id : fish) {
        game::BoidsManager::instance()->CreateFish(id);
    }
    // Rounded down to whole frames. The two frames run above are not part of this count, nor of
    // the contact figures.
    const long long frames = static_cast<long long>(seconds * engine::Time::TARGET_FRAME_RATE);
    std::vector<engine::RoundShape> bodies;
    long long touching = 0;
    int worst = 0;
    for (long long frame = 0; frame < frames; ++frame) {
        // Read once, so that all orders are compared with the same moment. The food is dropped
        // before the frame runs and so takes part in it.
        const double now = engine::Time::realtimeSinceStartup();
        for (Drop& drop : drops) {
            if (!drop.dropped && now >= drop.time) {
                drop.dropped = true;
                drop.food = scene::DropFood(tank, drop.point, drop.kind);
            }
        }
        loop.RunFrame();
        // Taken after the frame, so the pairs are counted where the fish ended up.
        BodiesOf(game::BoidsManager::fishList, bodies);
        const int pairs = game::CountInterpenetratingPairs(bodies);
        // Adds up pairs per frame, not separate meetings: one pair that overlaps for 30 frames
        // adds 30, which over 600 frames makes an average of 0.05.
        touching += pairs;
        worst = std::max(worst, pairs);
        for (Drop& drop : drops) {
            // Checked after the frame, so food that vanished during it is reported in the same
            // round, with the satiety as it stands by then.
            if (drop.dropped && !drop.reported && !drop.food) {
                drop.reported = true;
                std::printf("%.2f food from %.2f gone, satiety %d\n", engine::Time::realtimeSinceStartup(),
                            drop.time, game::DataManager::satiety_rate());
            }
        }
        // Counting from frame + 1 puts the first line after a full second of frames instead of at
        // the very start.
        if ((frame + 1) % engine::Time::TARGET_FRAME_RATE == 0) {
            glm::vec3 centre(0.0f);
            for (const auto& one : game::BoidsManager::fishList) {
                centre += one->transform().position();
            }
            // With no fish the centre stays at the origin instead of being divided by zero.
            if (game::BoidsManager::fishCount() > 0) {
                centre /= static_cast<float>(game::BoidsManager::fishCount());
            }
            std::printf("%.2f fish %d floor %d school at (%.2f, %.2f, %.2f) speed %.2f passing through %d\n",
                        engine::Time::realtimeSinceStartup(), game::BoidsManager::fishCount(),
                        game::BoidsManager::shrimpCount(), centre.x, centre.y, centre.z,
                        game::BoidsManager::globalSpeed(), pairs);
        }
    }
    // `frames` is 0 when the time asked for is shorter than one frame; the average is then given
    // as 0.
    std::printf(
        "bodies passing through each other: %.3f pairs a frame on average, at most %d, over %lld frames\n",
        frames > 0 ? static_cast<double>(touching) / static_cast<double>(frames) : 0.0, worst, frames);
    return 0;
}
