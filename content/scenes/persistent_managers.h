#pragma once
// The two managers that live for the whole run, the ad manager and the music manager, with what
// they drive: the advertisement-loading overlay, the house-advertisement overlay, the click and
// the two music loops. Every menu screen places them; the first of each stays and later copies
// destroy themselves, so a run started on any screen has them.
namespace engine {
class Scene;
}

namespace courier::content {

// Settings that configure the ad manager (all optional): "ads.live" (1: live unit ids from the
// "AdUnit.*" settings), "ads.withoutAds" (1: no rewarded videos), "ads.appOpen" (0: none).
void addPersistentManagers(engine::Scene& scene);

}  // namespace courier::content
