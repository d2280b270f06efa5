#pragma once
#include <memory>
#include <stdexcept>
#include <string>

// Scene objects and behaviours know when they are gone; a Ref to one of them
// turns null the moment its target is destroyed, so nothing dangles.
class Trackable {
public:
    Trackable() : life_(std::make_shared<char>(1)) {}
    Trackable(const Trackable&) : life_(std::make_shared<char>(1)) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { *life_ = 0; }

    bool alive() const { return *life_ != 0; }
    const std::shared_ptr<char>& life() const { return life_; }

protected:
    void MarkDead() { *life_ = 0; }

private:
    std::shared_ptr<char> life_;
};

// Using a Ref whose target is gone is a failure of the step that used it.
struct MissingReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) {
            life_ = p->life();
            flag_ = p->life().get();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.token()), flag_(o.flag()) {}

    // Asked many times a frame: whether the target lives is read, not locked
    // (the flag lives as long as the target holds its life, and the target
    // clears it before it lets go).
    T* get() const { return !life_.expired() && *flag_ ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) throw MissingReference("use of a missing or destroyed object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    T* raw() const { return ptr_; }
    const std::weak_ptr<char>& token() const { return life_; }
    const char* flag() const { return flag_; }
    // For copies of templates, where only the pointer and its life are known.
    static Ref FromRaw(T* p, std::weak_ptr<char> life) {
        Ref r;
        r.ptr_ = p;
        if (auto l = life.lock()) r.flag_ = l.get();
        r.life_ = std::move(life);
        return r;
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
    const char* flag_ = nullptr;
};

// A reference that a scene may leave unset by design (a part only some scenes have): it
// cannot be followed with -> and must be tested, `if (auto* p = ref.get())`.
template <class T>
class OptionalRef : public Ref<T> {
public:
    using Ref<T>::Ref;
    OptionalRef(const Ref<T>& r) : Ref<T>(r) {}
    T* operator->() const = delete;
    T& operator*() const = delete;
};
