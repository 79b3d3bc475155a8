#include "game/level/ready_next_scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"

void ReadyNextScene::onStart() {
    launch(loading());
}

engine::Routine ReadyNextScene::loading() {
    asyncOpe = engine().loadSceneInBackground(NAME_Of_Scene.get());
    if (!asyncOpe) {
        engine::log::error("ReadyNextScene: cannot load '{}'", NAME_Of_Scene);
        co_return;
    }
    asyncOpe->allowActivation = false;
    // Keep our own handle: the routine ends with this scene once the new one replaces it.
    std::shared_ptr<engine::SceneLoad> op = asyncOpe;
    while (!op->isDone) {
        const float p = op->progress;
        if (auto* bar = SLIDER.get()) bar->fillAmount = std::clamp(p / 0.9f, 0.0f, 1.0f);
        // The load holds at 0.9 until allowed; float rounding may leave it a hair below.
        if (p >= 0.9f - 1e-5f) {
            if (auto* label = L_Txt.get()) label->setActive(false);
            op->allowActivation = true;
        }
        co_await engine::nextFrame();
    }
}
