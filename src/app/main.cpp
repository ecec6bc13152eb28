#include "app/App.h"
#include "scene/MainScene.h"

int main(int argc, char** argv) {
    auto parsed = app::ParseOptions(argc, argv);
    if (auto* exit = std::get_if<app::ExitNow>(&parsed)) {
        return exit->code;
    }
    return app::Run(std::get<app::Options>(parsed),
                    [](engine::Scene& scene) { scene::BuildMainScene(scene); });
}
