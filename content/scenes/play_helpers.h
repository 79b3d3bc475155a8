#pragma once
// The play scene's smaller helpers, placed once its riders, bikes, missions and HUD exist: the
// one-shot "how to play" card with its two pages (on foot, riding) turned by the get-on and
// get-off events, the markers that show only near a rider, the cutscenes that keep the get-on
// control away, the parked bikes' scene operations, and the tap logger behind a setting.
namespace engine {
class Scene;
}

namespace courier::content {

// The stored key of the "how to play" card: once dismissed it stays away in every later run.
inline constexpr char kHowToPlayKey[] = "HowToPlayHint";
// Engine setting that adds the tap logger to the city (1 on, anything else off).
inline constexpr char kTapLoggerSetting[] = "debug.tapLogger";
// The mission markers on the ground show only while a rider or a bike is this near.
inline constexpr float kMarkerShowDistance = 80.0f;

void buildPlayHelpers(engine::Scene& scene);

}  // namespace courier::content
