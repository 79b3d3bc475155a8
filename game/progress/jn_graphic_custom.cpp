/*
 * Applies one of three graphics tiers and switches the matching pairs of objects. Check_Graphic
 * handles a choice: it sets the quality level, stores the tier's name and updates the objects.
 * InitializGraphics restores the stored tier on each activation without writing it again.
 */
#include "game/progress/jn_graphic_custom.h"

#include "engine/core/engine.h"
#include "engine/services/quality_settings.h"
#include "game/progress/jn_hidden_data.h"
#include "game/progress/zv_mange_music.h"

namespace {
constexpr const char* kKey = "QualityLevel";
}

void JN_GraphicCustom::InitializGraphics() {
    auto& data = JN_HiddenData::instance;
    if (!data.hasKey(kKey)) {
        // With nothing stored, High is chosen as if the player had picked it, so it is also saved
        // and the click sound plays.
        Check_Graphic(2);
        return;
    }
    std::string tier = data.getString(kKey);
    auto& quality = engine::QualitySettings::of(engine());
    // The names and levels must match the tables in Check_Graphic. Any other stored text changes
    // nothing.
    if (tier == "Low") {
        quality.setLevel(engine(), 1);
        InIT_LowGraphics();
    } else if (tier == "Medium") {
        quality.setLevel(engine(), 3);
        InIT_MediumGraphics();
    } else if (tier == "High") {
        quality.setLevel(engine(), 4);
        InIT_HighGraphics();
    }
}

void JN_GraphicCustom::Check_Graphic(int id) {
    static constexpr int kLevels[3] = {1, 3, 4};
    static constexpr const char* kNames[3] = {"Low", "Medium", "High"};
    // Keeps the index inside both tables; id 1, for example, sets level 3 and stores "Medium".
    if (id < 0 || id > 2) return;
    engine::QualitySettings::of(engine()).setLevel(engine(), kLevels[id]);
    JN_HiddenData::instance.setString(kKey, kNames[id]);
    playClickSound();
    show(id);
}

void JN_GraphicCustom::show(int current) {
    const std::array<engine::Ref<engine::SceneObject>, 2>* tiers[3] = {&lowGraphic, &mediumGraphic,
                                                                       &highGraphic};
    for (int t = 0; t < 3; ++t) {
        if (auto& on = (*tiers[t])[0]) on->setActive(t == current);
        if (auto& off = (*tiers[t])[1]) off->setActive(t != current);
    }
}

const engine::OperationTable& JN_GraphicCustom::operations() const {
    static const engine::OperationTable t =
        engine::OperationTable::of<JN_GraphicCustom>()
            .add("Check_Graphic", &JN_GraphicCustom::Check_Graphic)
            .add("InitializGraphics", &JN_GraphicCustom::InitializGraphics)
            .add("InIT_LowGraphics", &JN_GraphicCustom::InIT_LowGraphics)
            .add("InIT_MediumGraphics", &JN_GraphicCustom::InIT_MediumGraphics)
            .add("InIT_HighGraphics", &JN_GraphicCustom::InIT_HighGraphics);
    return t;
}
