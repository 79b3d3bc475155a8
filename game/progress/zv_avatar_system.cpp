/*
 * Shows one avatar picture with its frame and remembers which. A choice and a restore share one
 * path: LoadAvatar reads the stored number on activation and hands it to SetAvatar, which switches
 * the objects, stores the number and plays the click.
 */
#include "game/progress/zv_avatar_system.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/contracts/menu_click.h"
#include "game/progress/jn_hidden_data.h"

void ZV_AvatarSystem::onActivate() {
    LoadAvatar();
}

const engine::OperationTable& ZV_AvatarSystem::operations() const {
    using M = ZV_AvatarSystem;
    static const engine::OperationTable t = engine::OperationTable::of<M>()
                                                .add("SetAvatar", &M::SetAvatar)
                                                .add("LoadAvatar", &M::LoadAvatar)
                                                .add("ClosePanel", &M::ClosePanel);
    return t;
}

void ZV_AvatarSystem::SetAvatar(int index) {
    if (box.size() < AvaImages.size())
        engine::log::warn("ZV_AvatarSystem: '{}' has {} frames for {} avatars", object().name(), box.size(),
                          AvaImages.size());
    for (size_t i = 0; i < AvaImages.size(); ++i) {
        // The index is one-based: 2 switches on element 1 and switches the others off. An index of
        // 0 matches no element, so all the pictures go off.
        const bool chosen = index == int(i) + 1;
        if (auto* img = AvaImages[i].get()) img->setActive(chosen);
        if (i < box.size())
            if (auto* frame = box[i].get()) frame->setActive(chosen);
    }
    JN_HiddenData::instance.setInt(avatarKey, index);  // flushed at once
    playMenuBtnSound();
}

void ZV_AvatarSystem::LoadAvatar() {
    const int n = JN_HiddenData::instance.getInt(avatarKey);
    // A stored number beyond the current list, such as 5 with four pictures, is ignored and leaves
    // the scene's objects as they are.
    if (n > 0 && n <= int(AvaImages.size())) SetAvatar(n);
}

void ZV_AvatarSystem::ClosePanel() {
    if (auto* p = AvaPannel.get()) p->setActive(false);
}
