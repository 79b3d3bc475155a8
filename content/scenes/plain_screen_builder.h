#pragma once
// The layout shared by the screens that only move along the catalogue for now: a title, a line
// of text, Play and Back, a loading panel and, on some, the cash label.
#include <functional>
#include <string>

#include "game/level/plain_screen.h"

namespace engine {
class Scene;
}

namespace courier::content {

struct PlainScreenSetup {
    std::string title;
    std::string subtitle;
    std::string playLabel = "Play";
    bool hasPlay = true;
    bool hasBack = true;
    bool cashLabel = false;
    Scenes next = Scenes::ZV_GameMenu;
    Scenes previous = Scenes::ZV_GameMenu;
    double playDelay = HandOverTimes::menuPlay;
    double backDelay = HandOverTimes::selectionBack;
    SceneLoadMode playLoad = SceneLoadMode::InBackground;
    SceneLoadMode backLoad = SceneLoadMode::InBackground;
    double autoPlayAfter = -1.0;
    std::function<void()> onPlay;
};

// Buttons are named "PlayButton" and "BackButton"; the screen controller sits on "Screen".
PlainScreen& buildPlainScreen(engine::Scene& scene, const PlainScreenSetup& setup);

}  // namespace courier::content
