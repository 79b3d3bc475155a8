#include "game/progress/jn_cash_variations.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "game/progress/jn_hidden_data.h"

void JN_CashVariations::onCreate() {
    instance = &JN_HiddenData::Instance();
}

// A label refreshes itself once after creation and then only on writes of Coins, so one that was
// inactive during a write shows the old balance until the next write.
void JN_CashVariations::onStart() {
    CashCheckVariation();
}

void JN_CashVariations::onActivate() {
    if (cash && !subscription_)
        subscription_ = JN_HiddenData::allCashUpdate.subscribe(this, &JN_CashVariations::CashCheckVariation);
}

void JN_CashVariations::onDeactivate() {
    if (subscription_) JN_HiddenData::allCashUpdate.unsubscribe(subscription_);
    subscription_ = 0;
}

const engine::OperationTable& JN_CashVariations::operations() const {
    static const engine::OperationTable t = engine::OperationTable::of<JN_CashVariations>().add(
        "CashCheckVariation", &JN_CashVariations::CashCheckVariation);
    return t;
}

void JN_CashVariations::CashCheckVariation() {
    if (!cash) return;
    auto* label = CashText.get();
    if (!label) {
        engine::log::warn("JN_CashVariations: CashText is not set on '{}'", object().name());
        return;
    }
    label->setText(std::to_string(instance ? instance->Coins() : JN_HiddenData::instance.Coins()));
}
