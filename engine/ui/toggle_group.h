#pragma once
// At most one toggle of the group is on; unless allowSwitchOff, clicking the one that is on
// leaves it on.
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    Toggle* activeToggle() const;

  private:
    friend class Toggle;
    void add(Toggle* t);
    void remove(Toggle* t);
    void turnedOn(Toggle* t);
    std::vector<Toggle*> toggles_;
};

}  // namespace engine
