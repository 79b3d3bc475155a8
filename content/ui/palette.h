#pragma once
// The game's one palette: the menus and the play screen draw their panels, buttons and labels in
// these colours, so both read as one game.
#include <glm/glm.hpp>

namespace courier::content::palette {

inline constexpr glm::vec4 skyTop{0.09f, 0.16f, 0.30f, 1.0f};
inline constexpr glm::vec4 skyBottom{0.03f, 0.05f, 0.11f, 1.0f};
inline constexpr glm::vec4 card{0.07f, 0.10f, 0.18f, 1.0f};
inline constexpr glm::vec4 cardLine{0.22f, 0.30f, 0.48f, 1.0f};
inline constexpr glm::vec4 panel{0.05f, 0.07f, 0.12f, 0.92f};     // the play screen's cards
inline constexpr glm::vec4 primary{0.99f, 0.75f, 0.16f, 1.0f};    // Play and the main action
inline constexpr glm::vec4 secondary{0.24f, 0.33f, 0.52f, 1.0f};  // everything else
inline constexpr glm::vec4 quietButton{0.80f, 0.84f, 0.90f, 1.0f};
inline constexpr glm::vec4 debugButton{0.55f, 0.35f, 0.75f, 1.0f};
inline constexpr glm::vec4 video{0.18f, 0.66f, 0.46f, 1.0f};  // rewarded-video actions
inline constexpr glm::vec4 success{0.30f, 0.85f, 0.40f, 1.0f};
inline constexpr glm::vec4 failure{0.95f, 0.30f, 0.25f, 1.0f};  // a failed delivery
inline constexpr glm::vec4 danger{0.86f, 0.28f, 0.24f, 1.0f};   // actions that lose something
inline constexpr glm::vec4 text{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 quietText{0.74f, 0.80f, 0.92f, 1.0f};
inline constexpr glm::vec4 darkText{0.08f, 0.09f, 0.13f, 1.0f};
inline constexpr glm::vec4 cash{0.56f, 0.95f, 0.46f, 1.0f};
inline constexpr glm::vec4 barTrack{0.0f, 0.0f, 0.0f, 0.45f};
inline constexpr glm::vec4 barFill = primary;

}  // namespace courier::content::palette
