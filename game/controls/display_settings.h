#pragma once
// How the game looks to the player: the colour palette (the default one, or one safe for red-green
// colour blindness, where every pair below differs in lightness as well as hue) and the text size
// (100, 125 or 150 %), stored as "display.palette" and "display.textSize". The text size is one
// scale factor, applied by the UI where text sizes are resolved.
#include <array>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {
class Engine;
class SettingsStore;
}  // namespace engine

struct GamePalette {
    std::string_view name;
    glm::vec4 pickup;            // the parcel's shop: ring, marker and arrow
    glm::vec4 delivery;          // the customer's stop
    glm::vec4 door;              // the hand-over spot
    glm::vec4 route;             // the ribbon on the road
    glm::vec4 road;              // what the ribbon lies on (for the lightness check)
    glm::vec4 countdown;         // the mission clock
    glm::vec4 countdownWarning;  // the clock's last fifteen seconds
    glm::vec4 unlocked;          // an open mission's cell
    glm::vec4 locked;            // a closed one's, under its lock
};

inline constexpr int kPaletteCount = 2;
const GamePalette& gamePalette(int index);  // out of range: the default
// CIE lightness (0..100) of an sRGB colour, for the pairs' margin.
float lightness(glm::vec4 colour);
// The pairs a player must tell apart, and the least lightness difference each palette keeps.
inline constexpr float kLightnessMargin = 15.0f;

inline constexpr std::array<int, 3> kTextSizes{100, 125, 150};

int storedPalette(const engine::SettingsStore& store);
int storedTextSize(const engine::SettingsStore& store);  // always one of kTextSizes
const GamePalette& currentPalette(engine::Engine& engine);

// Store a choice and apply it to what is on screen now (the text size at once; the palette as the
// next scene is built).
void setPalette(engine::Engine& engine, int index);
void setTextSize(engine::Engine& engine, int percent);
// Applies the stored text size to the engine's UI (at start-up).
void applyDisplaySettings(engine::Engine& engine);
