/*
 * Builds two independent root objects in a scene, one for advertisements and one for music, and
 * fills in the fields of the manager component on each. What a manager drives is created as a
 * child of its root, and the manager gets a pointer to it. The advertisement flags are read from
 * the engine settings during this call and copied into the manager.
 */
#include "content/scenes/persistent_managers.h"

#include "content/sounds/sound_bank.h"
#include "content/ui/menu_style.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/services/house_ads_overlay.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/ads/ads_manager.h"
#include "game/progress/zv_mange_music.h"

namespace courier::content {

namespace {

engine::SceneObject& musicLoop(engine::Scene& s, engine::SceneObject& parent, const char* name,
                               engine::AudioClipPtr clip) {
    auto& o = s.create(name, &parent);
    auto& src = o.addComponent<engine::AudioSource>();
    src.setClip(std::move(clip));
    src.setLoop(true);
    src.playOnAwake = true;
    src.setVolume(0.6f);
    // Looping and play-on-awake are already set, so switching the object on is enough to bring the
    // loop in; both loops start switched off.
    o.setActive(false);
    return o;
}

}  // namespace

void addPersistentManagers(engine::Scene& s) {
    engine::Engine& e = s.engine();
    {
        // A later copy destroys itself on creation (the first manager stays for the run).
        auto& root = s.create("AdsManager");
        auto& ads = root.addComponent<AdsManager>();
        const auto& settings = e.settings();
        // Only a stored 1 selects live advertisements; a missing key or another number such as 2
        // falls back to test ones.
        ads.adsType = settings.getInt("ads.live", 0) == 1 ? AdsType::LiveAds : AdsType::TestAds;
        ads.withoutAds = settings.getInt("ads.withoutAds", 0) == 1;
        // Unlike the two flags above, this one is on by default: a missing key or a 2 enables it,
        // and only 0 turns it off.
        ads.UseAppOpenAd = settings.getInt("ads.appOpen", 1) != 0;
        // Shown from an interstitial request until that interstitial closes: a canvas of its own
        // above the screens, below the house advertisements.
        auto& canvas =
            engine::createCanvas(s, "AdLoadingCanvas", engine::HouseAdsOverlay::kSortOrder - 1, &root);
        auto& dim = engine::createImage(s, canvas.object(), "adloadingImage", engine::UiPlace::fill(),
                                        {0.0f, 0.0f, 0.0f, 0.72f});
        auto& card = menu::panel(s, dim.object(), "Card", menu::centred({760, 200}), palette::card, 28);
        menu::label(s, card.object(), "Text", engine::UiPlace::fill(), "Advertisement loading...", 52,
                    engine::TextAnchor::MiddleCenter, palette::text, true);
        // The card is a child of the dimming image, so this one switch hides both while their
        // canvas stays active.
        dim.object().setActive(false);
        ads.adloadingImage = &dim.object();
        engine::HouseAdsOverlay::install(e);
    }
    {
        auto& root = s.create("MusicManager");
        auto& music = root.addComponent<ZV_MangeMusic>();
        const SoundBank& bank = SoundBank::shared();
        auto& click = s.create("Click", &root);
        auto& clickSource = click.addComponent<engine::AudioSource>();
        clickSource.playOnAwake = false;
        music.musicSource = &clickSource;
        music.btnMusic = bank.get(SoundBank::kClick);
        music.GameMenuMusic = &musicLoop(s, root, "GameMenuMusic", bank.get(SoundBank::kMenuMusic));
        music.GamePlayMusic = &musicLoop(s, root, "GamePlayMusic", bank.get(SoundBank::kPlayMusic));
    }
}

}  // namespace courier::content
