#pragma once
// The three ways a screen changes scene, the hand-over routines the screens share, and their
// timings. Every load goes through the running engine; with none, it is logged and skipped.
#include <functional>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/level/scenes.h"

namespace engine {
class SceneObject;
}

enum class SceneLoadMode {
    AtOnce,        // replaces the current scene at the end of this frame
    InBackground,  // builds one stage a frame and switches once ready
};

namespace HandOverTimes {
// Seconds of game time between a control and the load (or the panel hiding again).
inline constexpr double menuPlay = 5.0;          // main menu's Play, the default of its Delay
inline constexpr double selectionPlay = 5.0;     // rider or bike selection's Play
inline constexpr double selectionBack = 5.0;     // their Back, the default of their Delay
inline constexpr double playSceneLoad = 7.0;     // the play scene's Next, Restart and Menu
inline constexpr double loadingPanelShow = 4.0;  // LoadingPanel_Show: on, wait, off
}  // namespace HandOverTimes

namespace SceneLoading {
// Loads a scene by the member's name.
bool load(Scenes scene, SceneLoadMode mode);
// Loads a build position at once (the play scene's Next and Restart use position 5 directly).
bool loadBuildIndex(int buildIndex);

// Activates `panel` (when set), waits `delay` seconds of game time, runs `beforeLoad` (the
// rectangle banner is hidden there), puts the time scale back to 1 and loads `target`.
engine::Routine handOver(engine::Ref<engine::SceneObject> panel, double delay, Scenes target,
                         SceneLoadMode mode, std::function<void()> beforeLoad = {});

// Activates `panel`, waits `seconds` of game time and deactivates it again. Loads nothing.
engine::Routine showPanelFor(engine::Ref<engine::SceneObject> panel, double seconds);
}  // namespace SceneLoading
