#pragma once
namespace engine {
class Engine;
}

namespace courier::content {

// Installs every engine service the game's scenes use, once: physics, animation, camera rig,
// tweening, audio (a real device, or the null twin when soundDevice is false), advertising
// (the house backend configured from settings), analytics and quality levels. Rendering and
// the window belong to the app, which picks a backend first.
void installGameSystems(engine::Engine& engine, bool soundDevice);

}  // namespace courier::content
