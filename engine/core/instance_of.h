#pragma once
// Facades that let game code keep its static spelling (`Manager::instance->X()`,
// `Data::instance.Field = 1`, `Data::event.subscribe(...)`) while the state lives in an engine's
// shared entries (Engine::shared). The facades themselves hold nothing.
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Engine;

// One entry of an engine's shared state (see Engine::shared).
struct SharedEntry {
    virtual ~SharedEntry() = default;
    virtual void* get() = 0;
};
template <class T>
struct SharedEntryOf final : SharedEntry {
    T value{};
    void* get() override { return &value; }
};

namespace detail {
using MakeShared = std::unique_ptr<SharedEntry> (*)();
template <class T>
std::unique_ptr<SharedEntry> makeShared() {
    return std::make_unique<SharedEntryOf<T>>();
}
// One constant per type: its address keys the type's entry (cheaper to look up than type_info).
template <class T>
inline constexpr char sharedKey = 0;
// The entry under `key` in `engine` (the current engine when null), made by `make` when missing and
// `make` is given. Null when there is no engine or no entry.
void* sharedEntry(Engine* engine, const void* key, MakeShared make);

template <class T>
T* findShared(Engine* engine = nullptr) {
    return static_cast<T*>(sharedEntry(engine, &sharedKey<T>, nullptr));
}
template <class T>
T* makeSharedIn(Engine* engine = nullptr) {
    return static_cast<T*>(sharedEntry(engine, &sharedKey<T>, &makeShared<T>));
}
// The engine a write about `target` goes to: the one that owns it when it is a component (so an
// object registers with its own engine even while another is current); null means the current one.
template <class T>
Engine* ownerOf(const T* target) {
    if constexpr (std::is_base_of_v<Component, T>) {
        if (target) return &static_cast<const Component*>(target)->engine();
    }
    return nullptr;
}
}  // namespace detail

// A manager's `instance`: a weak reference kept by the current engine. Reads null when there is no
// current engine or its manager is gone.
template <class T>
class InstanceOf {
  public:
    constexpr InstanceOf() = default;
    InstanceOf(const InstanceOf&) = delete;
    InstanceOf& operator=(const InstanceOf&) = delete;

    T* get() const {
        Entry* entry = detail::findShared<Entry>();
        return entry ? entry->ref.get() : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator Ref<T>() const { return Ref<T>(get()); }

    const InstanceOf& operator=(T* target) const {
        if (Entry* entry = detail::makeSharedIn<Entry>(detail::ownerOf(target))) entry->ref = target;
        return *this;
    }
    const InstanceOf& operator=(std::nullptr_t) const { return *this = static_cast<T*>(nullptr); }
    const InstanceOf& operator=(const Ref<T>& target) const { return *this = target.get(); }

    bool operator==(const T* other) const { return get() == other; }
    bool operator==(const Ref<T>& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

  private:
    struct Entry {
        Ref<T> ref;
    };
};

// A data member of the current engine's entry of type E, read and written like a plain field.
// With no current engine it reads as a default value and writes are dropped.
template <class E, class T, T E::*Member>
class FieldOf {
  public:
    constexpr FieldOf() = default;
    FieldOf(const FieldOf&) = delete;
    FieldOf& operator=(const FieldOf&) = delete;

    operator T&() const { return ref(); }
    T& get() const { return ref(); }
    const FieldOf& operator=(const T& value) const {
        ref() = value;
        return *this;
    }

  private:
    T& ref() const {
        if (E* entry = detail::makeSharedIn<E>()) return entry->*Member;
        // Nothing to keep it in: a value that starts from the default at every access.
        discard_ = T{};
        return discard_;
    }
    mutable T discard_{};
};

// An Event member of the current engine's entry of type E, with the Event's operations. With no
// current engine nothing subscribes and raising does nothing.
template <class E, class Ev, Ev E::*Member>
class EventOf {
  public:
    constexpr EventOf() = default;
    EventOf(const EventOf&) = delete;
    EventOf& operator=(const EventOf&) = delete;

    template <class... A>
    int subscribe(A&&... a) const {
        Ev* ev = event(true);
        return ev ? ev->subscribe(std::forward<A>(a)...) : 0;
    }
    template <class... A>
    void unsubscribe(A&&... a) const {
        if (Ev* ev = event(false)) ev->unsubscribe(std::forward<A>(a)...);
    }
    template <class... A>
    void raise(A&&... a) const {
        if (Ev* ev = event(false)) ev->raise(std::forward<A>(a)...);
    }
    void clear() const {
        if (Ev* ev = event(false)) ev->clear();
    }
    bool empty() const { return count() == 0; }
    size_t count() const {
        Ev* ev = event(false);
        return ev ? ev->count() : 0;
    }

  private:
    static Ev* event(bool create) {
        E* entry = create ? detail::makeSharedIn<E>() : detail::findShared<E>();
        return entry ? &(entry->*Member) : nullptr;
    }
};

// A slot for one interface, kept by the current engine. A provider that is a scene object's component passes
// itself as the owner, and the slot reads as empty once that component is destroyed; others withdraw by hand.
// Withdrawing someone else's registration does nothing.
template <class T>
class ServiceSlot {
  public:
    static T* get() {
        State* s = detail::findShared<State>();
        if (!s) return nullptr;
        if (s->owned && s->owner.expired()) {
            s->current = nullptr;
            s->owned = false;
        }
        return s->current;
    }
    static void provide(T* service) {
        if (State* s = detail::makeSharedIn<State>()) {
            s->current = service;
            s->owner.reset();
            s->owned = false;
        }
    }
    static void provide(T* service, const Object& owner) {
        const auto* c = dynamic_cast<const Component*>(&owner);
        if (State* s = detail::makeSharedIn<State>(c ? &c->engine() : nullptr)) {
            s->current = service;
            s->owner = owner.lifeToken();
            s->owned = true;
        }
    }
    static void withdraw(T* service) {
        if (get() == service) provide(nullptr);
    }

  private:
    struct State {
        T* current = nullptr;
        std::weak_ptr<char> owner;
        bool owned = false;
    };
};

namespace detail {
template <class Make>
auto perEngineIn(Engine* engine, Make& make) -> std::invoke_result_t<Make> {
    struct Slot {
        std::optional<std::invoke_result_t<Make>> value;
    };
    Slot* slot = makeSharedIn<Slot>(engine);
    if (!slot) return make();
    if (!slot->value) slot->value = make();
    return *slot->value;
}
}  // namespace detail

// A value the current engine makes once and keeps, for assets built in code (a marker's mesh, a
// prop's material): `perEngine([] { return makeRing(); })`. Each call site's lambda is its own
// key, so two engines never share (or see each other's edits to) one object. Without a current
// engine it makes a fresh value each time.
template <class Make>
auto perEngine(Make make) -> std::invoke_result_t<Make> {
    return detail::perEngineIn(nullptr, make);
}
// The same, kept by `engine` whether or not it is the current one (a default asked for by the
// engine that draws it).
template <class Make>
auto perEngine(Engine& engine, Make make) -> std::invoke_result_t<Make> {
    return detail::perEngineIn(&engine, make);
}

}  // namespace engine

// A field formats as its value, so log lines can name it directly.
template <class E, class T, T E::*Member>
struct fmt::formatter<engine::FieldOf<E, T, Member>> : fmt::formatter<T> {
    template <class Context>
    auto format(const engine::FieldOf<E, T, Member>& field, Context& ctx) const {
        return fmt::formatter<T>::format(field.get(), ctx);
    }
};
