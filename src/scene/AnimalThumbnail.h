#pragma once

#include <memory>

namespace engine {
class Renderer;
class RenderTarget;
class Scene;
} // namespace engine

namespace scene {

// Draws one animal of fish type `id` (0..34) alone into a new square picture of `size` pixels: seen
// from its side and a little from the front, filling most of the picture, on a transparent background
// (a shop row shows it on its own card). Needs a scene that draws (its TankArt) and its renderer, with
// the GL context current; returns nullptr otherwise. The picture's rows come out bottom first, as every
// RenderTarget's do. The animal is built on the thumbnail layer away from the tank and destroyed at the
// end of the frame.
std::shared_ptr<engine::RenderTarget> DrawAnimalThumbnail(engine::Scene& scene, engine::Renderer& renderer,
                                                          int id, int size);

} // namespace scene
