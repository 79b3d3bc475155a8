/*
 * Adds cash through an operation scenes can bind by name, passing the amount to the shared
 * progress data.
 */
#include "game/progress/jn_store_data.h"

#include "game/progress/jn_hidden_data.h"

const engine::OperationTable& JN_StoreData::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<JN_StoreData>().add("addCoins", &JN_StoreData::addCoins);
    return t;
}

void JN_StoreData::addCoins(int coins) {
    JN_HiddenData::instance.AddCoins(coins);
}
