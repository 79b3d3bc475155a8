#pragma once
// The first-run hint of the play scene: until the player has got on a bike once (remembered in
// the stored setting "BoardingHintDone"), a marker on screen points at the nearest parked bike
// with its distance, and a line says how to get on with the keys and by touch. Later, the marker
// alone comes back while a rider on foot is near a bike but not yet in its reach.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine
class BikeEnterExitSystem;

namespace courier::content {

class BoardingHint : public engine::Behaviour {
  public:
    static constexpr const char* kDoneKey = "BoardingHintDone";

    engine::Ref<BikeEnterExitSystem> boarding;
    engine::Ref<engine::SceneObject> hint;      // the line's panel
    engine::Ref<engine::Text> line;             // how to get on
    engine::Ref<engine::RectTransform> marker;  // over the bike, or at the screen's edge towards it
    engine::Ref<engine::Text> distance;         // under the marker
    // Window pixels kept free at each edge: the marker never goes under a banner or off screen.
    float edge = 70.0f;
    float topBand = 230.0f;  // canvas units at the top the marker keeps out of
    // After the first ride the marker shows only while the nearest bike is out of reach but
    // within this many metres.
    float nearDistance = 8.0f;

    // Index of the parked bike the marker points at; -1 when hidden.
    int target() const { return target_; }
    bool done() const;

    void onFrame() override;

  private:
    void hide();
    int target_ = -1;
};

}  // namespace courier::content
