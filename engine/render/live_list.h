#pragma once
// Per-engine lists of live render components (renderers, lights, environments), kept by the
// components themselves as they activate and deactivate, so render passes never search a scene.
// Removal swaps the last entry in: order is not creation order, and passes sort what they draw.
#include <vector>

#include "engine/core/instance_of.h"

namespace engine {

class Engine;

struct LiveSlot {
    const Engine* engine = nullptr;
    size_t index = 0;
};

template <class T>
class LiveList {
  public:
    static const std::vector<T*>& of(const Engine& engine) {
        static const std::vector<T*> none;
        const Items* items = detail::findShared<Items>(const_cast<Engine*>(&engine));
        return items ? items->list : none;
    }
    static void add(T& item, Engine& engine, LiveSlot& slot) {
        if (slot.engine) return;
        auto& list = detail::makeSharedIn<Items>(&engine)->list;
        slot.engine = &engine;
        slot.index = list.size();
        list.push_back(&item);
    }
    // slotOf reaches the slot of another entry (the one moved into the gap).
    template <class SlotOf>
    static void remove(T& item, LiveSlot& slot, SlotOf slotOf) {
        if (!slot.engine) return;
        Items* items = detail::findShared<Items>(const_cast<Engine*>(slot.engine));
        slot.engine = nullptr;
        if (!items) return;
        auto& list = items->list;
        if (slot.index < list.size() && list[slot.index] == &item) {
            list[slot.index] = list.back();
            slotOf(*list[slot.index]).index = slot.index;
            list.pop_back();
        }
    }

  private:
    // The engine's list, one of its shared entries.
    struct Items {
        std::vector<T*> list;
    };
};

}  // namespace engine
