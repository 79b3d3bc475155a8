/*
 * Ties a stored player name to a text field, a label and a panel. On activation a stored name
 * fills the label and field and closes the panel, then the field's change event starts driving the
 * save button. EnterNameOneTime opens the panel unless its stored flag is 1, and Save writes the
 * name that the next activation reads back.
 */
#include "game/progress/jn_enter_your_name.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "game/contracts/menu_click.h"
#include "game/progress/jn_hidden_data.h"

namespace {

// Length in 16-bit text units, as the name rule counts it: characters beyond the basic plane
// count twice.
size_t utf16Length(std::string_view utf8) {
    // A character is counted at its first byte: continuation bytes (10xxxxxx) are skipped, and a
    // lead byte from 0xF0 up starts a four-byte sequence, which needs two UTF-16 units. "a" plus
    // one emoji gives 1 + 2 = 3, enough for a name.
    size_t n = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

}  // namespace

void JN_EnterYourName::onActivate() {
    JN_HiddenData& data = JN_HiddenData::instance;
    if (data.hasKey(playerNameKey)) {
        const std::string name = data.getString(playerNameKey);
        if (auto* t = ShowName.get()) t->setText(name);
        if (auto* f = EnterName.get()) f->setTextWithoutNotify(name);
        if (auto* p = EnterYourNamePannel.get()) p->setActive(false);
    }
    if (auto* f = EnterName.get()) {
        // A token of -1 means no subscription. One still held is dropped first, so activating
        // twice does not leave two handlers.
        if (valueChangedToken_ >= 0) f->onValueChanged.unsubscribe(valueChangedToken_);
        valueChangedToken_ =
            f->onValueChanged.subscribe(this, &JN_EnterYourName::UpdateSaveButtonInteractivity);
        // The event reports later changes only, so the button is set here for the text already in
        // the field.
        UpdateSaveButtonInteractivity(f->text());
    } else {
        engine::log::warn("JN_EnterYourName: EnterName is not set on '{}'", object().name());
        UpdateSaveButtonInteractivity("");
    }
}

void JN_EnterYourName::onStart() {
    if (offerOnStart) EnterNameOneTime();
}

void JN_EnterYourName::onDeactivate() {
    if (auto* f = EnterName.get(); f && valueChangedToken_ >= 0)
        f->onValueChanged.unsubscribe(valueChangedToken_);
    valueChangedToken_ = -1;
}

const engine::OperationTable& JN_EnterYourName::operations() const {
    using M = JN_EnterYourName;
    static const engine::OperationTable t =
        engine::OperationTable::of<M>()
            .add("UpdateSaveButtonInteractivity", &M::UpdateSaveButtonInteractivity)
            .add("TextInput", &M::TextInput)
            .add("EnterNameOneTime", &M::EnterNameOneTime)
            .add("Save", &M::Save)
            .add("PlayAudio", &M::PlayAudio);
    return t;
}

void JN_EnterYourName::UpdateSaveButtonInteractivity(std::string text) {
    if (auto* b = saveButton.get()) b->setInteractable(utf16Length(text) > 2);
}

// The argument is ignored; the label copies what the field holds now.
void JN_EnterYourName::TextInput(std::string) {
    if (auto* t = ShowName.get())
        if (auto* f = EnterName.get()) t->setText(f->text());
}

void JN_EnterYourName::EnterNameOneTime() {
    JN_HiddenData& data = JN_HiddenData::instance;
    engine::SceneObject* panel = EnterYourNamePannel.get();
    if (!panel)
        engine::log::warn("JN_EnterYourName: EnterYourNamePannel is not set on '{}'", object().name());
    if (data.getInt(enterNameOnceKey) == 1) {
        if (panel) panel->setActive(false);
        return;
    }
    if (panel) panel->setActive(true);
    // Set when the name is asked for, not when one is saved, so closing the panel without a name
    // still uses up the offer.
    data.setInt(enterNameOnceKey, 1);  // flushed at once, as the key table says
}

void JN_EnterYourName::Save() {
    const std::string text = EnterName ? EnterName->text() : std::string();
    // The length is checked again because Save is also a listed operation, which can run whatever
    // state the button is in. A missing field gives an empty text and stores nothing.
    if (!text.empty() && utf16Length(text) > 2) {
        JN_HiddenData::instance.setString(playerNameKey, text);  // flushed at once
        if (auto* t = ShowName.get()) t->setText(text);
        if (auto* p = EnterYourNamePannel.get()) p->setActive(false);
    }
    PlayAudio();
}

void JN_EnterYourName::PlayAudio() {
    playMenuBtnSound();
}
