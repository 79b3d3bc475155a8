#pragma once
// Multicast callbacks, called in subscription order. A subscriber is removed by its token or,
// when it subscribed an object's operation, by the same object and operation.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {

template <class... Args>
class Event {
  public:
    using Callback = std::function<void(Args...)>;

    int subscribe(Callback callback) { return add(std::move(callback), nullptr, {}); }

    template <class T>
    int subscribe(T* object, void (T::*method)(Args...)) {
        return add([object, method](Args... a) { (object->*method)(a...); }, object, methodKey(method));
    }

    void unsubscribe(int token) {
        for (auto& s : slots_)
            if (s.token == token) s.removed = true;
        compact();
    }

    // Removes the most recent subscription of this object's operation, as a detach of one handler.
    template <class T>
    void unsubscribe(T* object, void (T::*method)(Args...)) {
        auto key = methodKey(method);
        for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
            if (!it->removed && it->object == object && it->method == key) {
                it->removed = true;
                break;
            }
        }
        compact();
    }

    void clear() {
        for (auto& s : slots_) s.removed = true;
        compact();
    }

    // Subscribers added while raising are not called this time; removed ones are skipped.
    void raise(Args... args) {
        ++raising_;
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!slots_[i].removed) {
                Callback copy = slots_[i].callback;
                copy(args...);
            }
        }
        --raising_;
        compact();
    }
    void operator()(Args... args) { raise(args...); }

    bool empty() const { return count() == 0; }
    size_t count() const {
        return size_t(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.removed; }));
    }

  private:
    struct Slot {
        int token;
        Callback callback;
        const void* object;
        std::string method;
        bool removed = false;
    };

    template <class M>
    static std::string methodKey(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    int add(Callback cb, const void* object, std::string method) {
        slots_.push_back(Slot{next_, std::move(cb), object, std::move(method)});
        return next_++;
    }

    void compact() {
        if (raising_ == 0)
            slots_.erase(
                std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.removed; }),
                slots_.end());
    }

    std::vector<Slot> slots_;
    int next_ = 1;
    int raising_ = 0;
};

}  // namespace engine
