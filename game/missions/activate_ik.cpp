/*
 * Defers its work through a named call: activation queues "ss", which operations() maps to the
 * method, so the string and the table entry must agree. The step makes two separate lookups, and
 * when one fails it logs a warning and the other still goes ahead.
 */
#include "game/missions/activate_ik.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/contracts/scene_names.h"
#include "game/missions/ik_control.h"

namespace elog = engine::log;

void ActivateIK_::onActivate() {
    callLater("ss", 2.0);
}

void ActivateIK_::ss() {
    if (IKControl* ik = engine().findObjectOfType<IKControl>()) {
        ik->ikActive = true;
        elog::info("ActivateIK_: IKControl enabled on {}", ik->object().name());
    } else {
        elog::warn("ActivateIK_: no object with IKControl found in the scene");
    }
    engine::SceneObject* holder = engine().findAnywhere(names::kHandParcle);
    // A missing holder and a holder without children both leave first null; the branches below
    // tell them apart for the log.
    if (engine::Transform* first = holder ? holder->transform().child(0) : nullptr) {
        first->object().setActive(true);
        elog::info("ActivateIK_: HandParcle first child enabled");
    } else if (holder) {
        elog::warn("ActivateIK_: HandParcle has no children");
    } else {
        elog::warn("ActivateIK_: no active HandParcle object found in the scene");
    }
}

const engine::OperationTable& ActivateIK_::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<ActivateIK_>().add("ss", &ActivateIK_::ss);
    return t;
}
