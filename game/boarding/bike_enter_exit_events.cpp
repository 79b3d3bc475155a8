/*
 * Registers the two relay methods under their names, so a caller holding only a string can raise
 * either event.
 */
#include "game/boarding/bike_enter_exit_events.h"

const engine::OperationTable& Bike_EnterExitSystem::operations() const {
    using B = Bike_EnterExitSystem;
    static const engine::OperationTable t = engine::OperationTable::of<B>()
                                                .add("OnBikeEnterCC", &B::OnBikeEnterCC)
                                                .add("OnBikeExitCC", &B::OnBikeExitCC);
    return t;
}
