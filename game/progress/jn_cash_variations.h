#pragma once
// Keeps a text label equal to the cash balance while it is active.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}
class JN_HiddenData;

class JN_CashVariations : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> CashText;
    // When false the component does nothing at all.
    bool cash = false;

    void onCreate() override;
    void onStart() override;
    void onActivate() override;
    void onDeactivate() override;
    const engine::OperationTable& operations() const override;

    // Shows Coins as a plain decimal integer.
    void CashCheckVariation();

  private:
    JN_HiddenData* instance = nullptr;
    // The subscription held while active; dropped on deactivation even if `cash` changed since,
    // so the event never calls a label that is gone.
    int subscription_ = 0;
};
