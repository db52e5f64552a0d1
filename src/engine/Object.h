#pragma once

#include <memory>

namespace engine {

// Base of everything other objects may refer to (nodes, components). A Ref to it reads as empty
// once the object is gone, so nothing holds a pointer that can dangle.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<const void> lifetime() const { return life_; }

private:
    std::shared_ptr<const void> life_ = std::make_shared<int>(0);
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target) life_ = static_cast<const Object*>(target)->lifetime();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { *this = Ref(); }

private:
    T* target_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace engine
