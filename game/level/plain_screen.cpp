/*
 * Runs a screen whose exits are timed hand-over routines. The automatic start, Play and Back each
 * set the shared leaving_ flag before launching theirs, so a press that comes later cannot start a
 * second load.
 */
#include "game/level/plain_screen.h"

#include "engine/core/engine.h"

void PlainScreen::onStart() {
    engine().setTimeScale(1.0f);
    // A delay of 0.0 still leaves by itself; only a negative one waits for a press. No panel is
    // passed, so nothing opens during the wait.
    if (AutoPlayAfter >= 0.0) {
        leaving_ = true;
        launch(SceneLoading::handOver(nullptr, AutoPlayAfter, NextScene, PlayLoad));
    }
}

const engine::OperationTable& PlainScreen::operations() const {
    static const engine::OperationTable t = engine::OperationTable::of<PlainScreen>()
                                                .add("PlayBtn", &PlainScreen::PlayBtn)
                                                .add("BackBtn", &PlainScreen::BackBtn)
                                                .add("LoadingPanel_Show", &PlainScreen::LoadingPanel_Show);
    return t;
}

void PlainScreen::PlayBtn() {
    if (leaving_) return;
    leaving_ = true;
    if (onPlay) onPlay();
    launch(SceneLoading::handOver(LoadingScreen, PlayDelay, NextScene, PlayLoad));
}

void PlainScreen::BackBtn() {
    if (leaving_) return;
    leaving_ = true;
    launch(SceneLoading::handOver(LoadingScreen, BackDelay, PreviousScene, BackLoad));
}

void PlainScreen::LoadingPanel_Show() {
    launch(SceneLoading::showPanelFor(LoadingScreen, HandOverTimes::loadingPanelShow));
}
