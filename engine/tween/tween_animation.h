#pragma once
// A tween recipe kept on an object (an interface panel's pop-in, a fade), played when the object
// becomes active and restarted from its beginning on demand.
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/tween/tween.h"

namespace engine {

class TweenAnimation : public Component {
  public:
    enum class Kind { Move, LocalMove, LocalRotate, Scale, Fade };

    Kind kind = Kind::Scale;
    // Move and LocalMove: positions; LocalRotate: Euler degrees; Scale: local scale.
    glm::vec3 from{0.0f};
    glm::vec3 to{1.0f};
    // Start from where the object is the first time it plays, instead of `from`.
    bool fromCurrent = false;
    // Fade: colours handed to the setter (an image's colour, a material's tint).
    glm::vec4 fromColor{1.0f, 1.0f, 1.0f, 0.0f};
    glm::vec4 toColor{1.0f};
    std::function<void(const glm::vec4&)> colorSetter;

    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool playOnActivate = true;

    Event<> onComplete;

    // Puts the object at the beginning and plays again, whatever was running.
    void restart();
    // Plays from where it is when nothing is playing; does nothing while playing.
    void play();
    void stop();
    bool isPlaying() const { return tween_.active(); }

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

  private:
    void placeAtStart();
    void launch();
    glm::vec3 start() const { return captured_ ? capturedStart_ : from; }

    Tween tween_;
    bool captured_ = false;
    glm::vec3 capturedStart_{0.0f};
};

}  // namespace engine
