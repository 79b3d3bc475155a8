#pragma once
// Per-engine lists of live render components (renderers, lights, environments), kept by the
// components themselves as they activate and deactivate, so render passes never search a scene.
// Removal swaps the last entry in: order is not creation order, and passes sort what they draw.
#include <unordered_map>
#include <vector>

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
        auto it = map().find(&engine);
        return it == map().end() ? none : it->second;
    }
    static void add(T& item, const Engine& engine, LiveSlot& slot) {
        if (slot.engine) return;
        auto& list = map()[&engine];
        slot.engine = &engine;
        slot.index = list.size();
        list.push_back(&item);
    }
    // slotOf reaches the slot of another entry (the one moved into the gap).
    template <class SlotOf>
    static void remove(T& item, LiveSlot& slot, SlotOf slotOf) {
        if (!slot.engine) return;
        auto it = map().find(slot.engine);
        slot.engine = nullptr;
        if (it == map().end()) return;
        auto& list = it->second;
        if (slot.index < list.size() && list[slot.index] == &item) {
            list[slot.index] = list.back();
            slotOf(*list[slot.index]).index = slot.index;
            list.pop_back();
        }
        if (list.empty()) map().erase(it);
    }

  private:
    static std::unordered_map<const Engine*, std::vector<T*>>& map() {
        static std::unordered_map<const Engine*, std::vector<T*>> m;
        return m;
    }
};

}  // namespace engine
