#pragma once
// The music manager: survives scene changes (the first one wins), plays the menu or the play
// music, and the click every control makes.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/instance_of.h"
#include "game/contracts/level_services.h"

class ZV_MangeMusic : public engine::Behaviour, public MusicRequests {
  public:
    static inline engine::InstanceOf<ZV_MangeMusic> instance;

    engine::AudioClipPtr btnMusic;
    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::SceneObject> GamePlayMusic;
    engine::Ref<engine::SceneObject> GameMenuMusic;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void btnclicksound_Onshot(engine::AudioClipPtr clip);
    void playGameMenuMusic() override;
    void playGamePlayMusic();

    void playClick() override { btnclicksound_Onshot(btnMusic); }
    void setMenuMusicActive(bool active) override;

    // The audio source on the play-music or menu-music object, or null.
    engine::AudioSource* playMusicSource() const;
    engine::AudioSource* menuMusicSource() const;

    const engine::OperationTable& operations() const override;

  private:
    bool isInstance_ = false;
};

// Plays the music manager's click, skipped when there is none.
void playClickSound();
