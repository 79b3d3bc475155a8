#pragma once
// The bike's gears and the engine's sound, a part of VelmoraBikeController: the gear follows the
// speed (held a margin below each threshold on the way down), an upshift under power pauses the
// drive for 0.3 s and plays the shift, and the engine's pitch follows the speed within the gear.
// The gear thresholds and the current gear stay on the controller, where the scene sets them.
#include "engine/core/routine.h"

class VelmoraBikeController;

class BikeGearbox {
  public:
    explicit BikeGearbox(VelmoraBikeController& host) : host_(host) {}

    // The gear last announced.
    int CurrntGearProperty() const { return currentGearTemp; }
    // Announces a gear: dips the engine, and while riding forward under power plays the shift.
    void CurrntGearProperty(int gear);
    // In the fixed step, after the drive.
    void UpdateGearShift();
    // Every frame.
    void UpdateEngineSound(float dt);
    // Hands back a drive the shift pause has cut, when the bike stops mid-shift: its routines
    // stop with it, so the pause would never end.
    void releaseShiftPause();

  private:
    engine::Routine shiftingGear();

    VelmoraBikeController& host_;
    int currentGearTemp = 0;
    bool shiftPauseHeld_ = false;  // the gear-shift pause has cut the drive and owes it back
};
