#pragma once
// Keeps the play screen's message strip out of sight until a message arrives, then shows it for a
// while: the strip's background and its text draw only while a message is up.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
class TweenAnimation;
}  // namespace engine

namespace courier::content {

class MessageStrip : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> message;
    // The strip's pop-in: a message shown again with the same words restarts it.
    engine::Ref<engine::TweenAnimation> pop;
    float holdSeconds = 8.0f;  // game time a message stays up after it last changed

    bool showing() const { return showing_; }

    void onStart() override;
    void onFrame() override;

  private:
    void show(bool on);
    std::string last_;
    float age_ = 0.0f;
    bool showing_ = true;
};

}  // namespace courier::content
