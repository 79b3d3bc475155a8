/*
 * Settles on one valid index first, then walks the list once to activate that rider and destroy
 * the others.
 */
#include "game/boarding/active_player.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/progress/jn_hidden_data.h"

void ActivePlayer::onCreate() {
    int chosen = JN_HiddenData::instance.finalPlayer();
    // The negative test must precede the cast, which would turn -1 into a huge index.
    if (!Player.empty() && (chosen < 0 || size_t(chosen) >= Player.size())) {
        engine::log::warn("ActivePlayer: stored rider {} is not one of the {} riders; using 0", chosen,
                          Player.size());
        chosen = 0;
    }
    for (size_t i = 0; i < Player.size(); ++i) {
        engine::SceneObject* p = Player[i].get();
        if (!p) continue;
        if (int(i) == chosen)
            p->setActive(true);
        else
            engine().destroy(*p);
    }
}
