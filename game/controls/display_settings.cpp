/*
 * Keeps the palette choice and text size in the settings store and offers the colours and scale
 * that follow from them. Values are checked both when written and when read, so an entry that no
 * longer fits falls back to palette 0 or 100 percent. The text size is pushed to the UI, while the
 * palette is looked up by whoever calls currentPalette().
 */
#include "game/controls/display_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/ui_system.h"

namespace {

constexpr const char* kPaletteKey = "display.palette";
constexpr const char* kTextSizeKey = "display.textSize";

// The default palette: blue shop, orange customer, green door. The safe one keeps blue against
// orange (told apart with red-green colour blindness) and spreads all three in lightness.
const std::array<GamePalette, kPaletteCount> kPalettes{{
    {"Standard",
     {0.15f, 0.50f, 0.95f, 1.0f},
     {1.0f, 0.62f, 0.12f, 1.0f},
     {0.55f, 1.0f, 0.60f, 1.0f},
     {0.2f, 0.75f, 1.0f, 0.55f},
     {0.16f, 0.16f, 0.18f, 1.0f},
     {1.0f, 1.0f, 1.0f, 1.0f},
     {1.0f, 0.0f, 0.0f, 1.0f},
     {0.24f, 0.33f, 0.52f, 1.0f},
     {0.08f, 0.10f, 0.16f, 1.0f}},
    {"Colour-blind safe",
     {0.0f, 0.35f, 0.75f, 1.0f},
     {0.95f, 0.62f, 0.05f, 1.0f},
     {0.96f, 0.94f, 0.55f, 1.0f},
     {0.35f, 0.70f, 0.95f, 0.6f},
     {0.16f, 0.16f, 0.18f, 1.0f},
     {1.0f, 1.0f, 1.0f, 1.0f},
     {0.85f, 0.40f, 0.0f, 1.0f},
     {0.30f, 0.42f, 0.66f, 1.0f},
     {0.06f, 0.07f, 0.10f, 1.0f}},
}};

float linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

const GamePalette& gamePalette(int index) {
    return kPalettes[size_t(index >= 0 && index < kPaletteCount ? index : 0)];
}

// Perceived lightness (CIE L*) from 0 for black to 100 for white, ignoring alpha. A luminance of
// 0.18 gives about 49.5. The straight segment handles very dark colours and meets the curve at
// about 8.
float lightness(glm::vec4 c) {
    const float y = 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    return y > 0.008856f ? 116.0f * std::cbrt(y) - 16.0f : 903.3f * y;
}

int storedPalette(const engine::SettingsStore& store) {
    const int i = store.getInt(kPaletteKey, 0);
    return i >= 0 && i < kPaletteCount ? i : 0;
}

int storedTextSize(const engine::SettingsStore& store) {
    const int p = store.getInt(kTextSizeKey, 100);
    return std::find(kTextSizes.begin(), kTextSizes.end(), p) != kTextSizes.end() ? p : 100;
}

const GamePalette& currentPalette(engine::Engine& engine) {
    return gamePalette(storedPalette(engine.settings()));
}

// Only stores the choice; colours already taken from the old palette stay until their user asks
// again.
void setPalette(engine::Engine& engine, int index) {
    engine.settings().setInt(kPaletteKey, index >= 0 && index < kPaletteCount ? index : 0);
}

void setTextSize(engine::Engine& engine, int percent) {
    if (std::find(kTextSizes.begin(), kTextSizes.end(), percent) == kTextSizes.end()) percent = 100;
    engine.settings().setInt(kTextSizeKey, percent);
    // Applied at once, after storing, because the scale is read back from the store.
    applyDisplaySettings(engine);
}

void applyDisplaySettings(engine::Engine& engine) {
    // Also needed once at startup for a stored size to take effect; 100 percent gives a scale of
    // 1.0.
    if (auto* ui = engine.system<engine::UiSystem>())
        ui->setTextScale(float(storedTextSize(engine.settings())) / 100.0f);
}
