/*
 * Runs the main menu: its buttons arrive as named operations from the table in operations(). Play
 * leaves in two steps: PlayBtn sets leaving_ and shows the loading screen, then GameLoad starts
 * the scene change after Delay. Both web links pass through open(), which filters the address, and
 * the by-name dialogue calls look the object up and hand it to the pointer overloads. Banner and
 * interstitial calls go to AdsManager and do nothing when it has no instance.
 */
#include "game/menus/zv_game_menu.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/device.h"
#include "engine/services/analytics.h"
#include "game/ads/ads_manager.h"
#include "game/contracts/menu_click.h"
#include "game/progress/zv_mange_music.h"

// Until this has run, playMenuBtnSound finds no instance and stays silent.
void ZV_GameMenu::onCreate() {
    instance = this;
}

void ZV_GameMenu::onStart() {
    // Time runs at normal speed here whatever scale was in force before.
    engine().setTimeScale(1.0f);
    for (auto& o : OnStartOff)
        if (o) o->setActive(false);
    if (ZV_MangeMusic::instance) ZV_MangeMusic::instance->playGameMenuMusic();
    engine::Analytics::of(engine()).logEvent("Menu is Load");
}

const engine::OperationTable& ZV_GameMenu::operations() const {
    using M = ZV_GameMenu;
    // Built on the first call and then shared, which works because the entries are member pointers
    // and hold no instance. DialogueOpen and DialogueClose are overloaded, so the casts pick the
    // string versions.
    static const engine::OperationTable t =
        engine::OperationTable::of<M>()
            .add("PlayBtn", &M::PlayBtn)
            .add("GameLoad", &M::GameLoad)
            .add("More_Game", &M::More_Game)
            .add("Rate_Us", &M::Rate_Us)
            .add("DialogueOpen", static_cast<void (M::*)(std::string)>(&M::DialogueOpen))
            .add("DialogueClose", static_cast<void (M::*)(std::string)>(&M::DialogueClose))
            .add("Exit", &M::Exit)
            .add("LoadingPanel_Show", &M::LoadingPanel_Show)
            .add("playBtnSound", &M::playBtnSound)
            .add("HideBanner", &M::HideBanner)
            .add("HideLeftBanner", &M::HideLeftBanner)
            .add("ShowAgainBanner", &M::ShowAgainBanner)
            .add("Ad_Show", &M::Ad_Show);
    return t;
}

void ZV_GameMenu::PlayBtn() {
    // Nothing in this class clears the flag, so a second press cannot schedule a second GameLoad.
    if (leaving_) return;
    leaving_ = true;
    playBtnSound();
    if (LoadingScreen)
        LoadingScreen->setActive(true);
    else
        engine::log::warn("ZV_GameMenu: LoadingScreen is not set on '{}'", object().name());
    // The method is named by a string, so a rename of GameLoad has to be carried over here by
    // hand.
    callLater("GameLoad", Delay);
}

void ZV_GameMenu::GameLoad() {
    SceneLoading::load(NextScene, SceneLoadMode::InBackground);
}

void ZV_GameMenu::open(const std::string& address, const char* field) {
    // Only http and https go out, and never through a shell: the address is scene data.
    if (!engine::platform::isWebAddress(address)) {
        engine::log::warn("ZV_GameMenu: {} '{}' is not an http or https address; not opened", field, address);
        return;
    }
    // Calling an empty std::function would throw, hence the test. The bool it returns is ignored.
    if (openAddress) openAddress(address);
}

void ZV_GameMenu::More_Game() {
    open(MoreGame, "MoreGame");
}
void ZV_GameMenu::Rate_Us() {
    open(RateUs, "RateUs");
}

void ZV_GameMenu::DialogueOpen(engine::SceneObject* dialogue) {
    playBtnSound();
    if (dialogue)
        dialogue->setActive(true);
    else
        engine::log::warn("ZV_GameMenu: DialogueOpen has no dialogue");
}

void ZV_GameMenu::DialogueClose(engine::SceneObject* dialogue) {
    playBtnSound();
    if (dialogue)
        dialogue->setActive(false);
    else
        engine::log::warn("ZV_GameMenu: DialogueClose has no dialogue");
}

engine::SceneObject* ZV_GameMenu::dialogueNamed(const std::string& name) {
    // The true takes in inactive objects; a closed dialogue is inactive, and DialogueOpen has to
    // find it.
    engine::SceneObject* o = engine().findAnywhere(name, true);
    if (!o) engine::log::warn("ZV_GameMenu: no dialogue named '{}'", name);
    return o;
}

void ZV_GameMenu::DialogueOpen(std::string dialogue) {
    // The pointer selects the other overload, which plays the click. An unknown name therefore
    // gives a warning but no sound.
    if (auto* o = dialogueNamed(dialogue)) DialogueOpen(o);
}

void ZV_GameMenu::DialogueClose(std::string dialogue) {
    if (auto* o = dialogueNamed(dialogue)) DialogueClose(o);
}

void ZV_GameMenu::Exit() {
    playBtnSound();
    engine().requestQuit();
}

void ZV_GameMenu::LoadingPanel_Show() {
    launch(SceneLoading::showPanelFor(LoadingScreen, HandOverTimes::loadingPanelShow));
}

void ZV_GameMenu::playBtnSound() {
    playClickSound();
}

// Lets code without a pointer to the menu play its click.
void playMenuBtnSound() {
    if (ZV_GameMenu::instance) ZV_GameMenu::instance->playBtnSound();
}

void ZV_GameMenu::HideBanner() {
    if (AdsManager::instance) AdsManager::instance->HideBannerAdLeft();
}
void ZV_GameMenu::HideLeftBanner() {
    if (AdsManager::instance) AdsManager::instance->HideBannerAdLeft();
}
void ZV_GameMenu::ShowAgainBanner() {
    if (AdsManager::instance) AdsManager::instance->ShowBannerAdLeft();
}
void ZV_GameMenu::Ad_Show() {
    if (AdsManager::instance) AdsManager::instance->ShowInterstitialAd();
}
