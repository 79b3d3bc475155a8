/*
 * Owns the menu and play music objects and the click sound. The first instance claims the shared
 * pointer, offers itself as the Music service and starts the menu music; later switches turn one
 * music object on and the other off. Clicks from playClickSound and from the service both end in
 * btnclicksound_Onshot.
 */
#include "game/progress/zv_mange_music.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

void ZV_MangeMusic::onCreate() {
    // A later instance gets false here, so it neither offers the service nor restarts the menu
    // music over what is playing.
    isInstance_ = engine().claimFirstInstance(instance, *this);
    if (isInstance_) Music::provide(this, *this);
}

void ZV_MangeMusic::onStart() {
    if (isInstance_) playGameMenuMusic();
}

void ZV_MangeMusic::onDestroy() {
    Music::withdraw(this);
}

void ZV_MangeMusic::btnclicksound_Onshot(engine::AudioClipPtr clip) {
    if (!musicSource) {
        engine::log::warn("ZV_MangeMusic: musicSource is not set");
        return;
    }
    // The clip parameter is this call's own copy, so moving it leaves btnMusic set for the next
    // click. A null clip plays nothing and logs nothing.
    if (clip) musicSource->playOneShot(std::move(clip));
}

void ZV_MangeMusic::playGameMenuMusic() {
    if (GameMenuMusic) GameMenuMusic->setActive(true);
    if (GamePlayMusic) GamePlayMusic->setActive(false);
}

void ZV_MangeMusic::playGamePlayMusic() {
    if (GameMenuMusic) GameMenuMusic->setActive(false);
    if (GamePlayMusic) GamePlayMusic->setActive(true);
}

// Leaves the play music alone, so passing false while that is off too leaves both music objects
// inactive.
void ZV_MangeMusic::setMenuMusicActive(bool active) {
    if (GameMenuMusic) GameMenuMusic->setActive(active);
}

engine::AudioSource* ZV_MangeMusic::playMusicSource() const {
    return GamePlayMusic ? GamePlayMusic->getComponent<engine::AudioSource>() : nullptr;
}

engine::AudioSource* ZV_MangeMusic::menuMusicSource() const {
    return GameMenuMusic ? GameMenuMusic->getComponent<engine::AudioSource>() : nullptr;
}

const engine::OperationTable& ZV_MangeMusic::operations() const {
    static const engine::OperationTable t = engine::OperationTable::of<ZV_MangeMusic>()
                                                .add("playGameMenuMusic", &ZV_MangeMusic::playGameMenuMusic)
                                                .add("playGamePlayMusic", &ZV_MangeMusic::playGamePlayMusic);
    return t;
}

void playClickSound() {
    if (ZV_MangeMusic::instance) ZV_MangeMusic::instance->playClick();
}
