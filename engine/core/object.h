#pragma once
// Base of everything a scene holds, and the weak handle that reads as null once its target is gone.
#include <memory>
#include <string>

namespace engine {

class Object {
  public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<char>& lifeToken() const { return life_; }
    // Demangled C++ class name, for log lines ("ClassName: what is missing").
    std::string className() const;

  private:
    std::shared_ptr<char> life_;
};

// Weak reference to a scene object or component. Reads as null once the target is destroyed,
// so every use of a scene-supplied reference can check it instead of crashing.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    void reset(T* target = nullptr) {
        ptr_ = target;
        token_.reset();
        if (target) token_ = static_cast<const Object*>(target)->lifeToken();
    }
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
