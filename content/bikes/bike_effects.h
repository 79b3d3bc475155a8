#pragma once
// The bike's effect templates, registered on the engine by name so each bike spawns its own:
// the skid-mark builder, the rear-tyre smoke and the nitro flame.
namespace engine {
class Engine;
}  // namespace engine

namespace courier::content {

inline constexpr const char* kSkidmarksTemplate = "Skidmarks";
inline constexpr const char* kTireSmokeTemplate = "TireSmoke";
inline constexpr const char* kNitroTemplate = "NitroParticles";

// Adds the templates above (again is harmless: a name is replaced, not doubled).
void registerBikeEffectTemplates(engine::Engine& engine);

}  // namespace courier::content
