#pragma once
// Adds cash from interface events that scenes bind to it.
#include "engine/core/behaviour.h"

class JN_StoreData : public engine::Behaviour {
  public:
    const engine::OperationTable& operations() const override;

    // One read and one write, so the cash-changed event fires once. Negative amounts lower the
    // balance, below zero too.
    void addCoins(int coins);
};
