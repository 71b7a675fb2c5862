#pragma once
// Generation-checked handles. Every scene object and behaviour registers in
// one table; a Ref<T> stores {index, generation} and reads as none once the
// thing it names is gone, so a handle can be kept across frames safely while
// raw pointers must not outlive the frame they were read in.
#include <cstdint>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

namespace kb {

struct Handle {
    uint32_t index = 0; ///< 0 is none
    uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    friend bool operator==(Handle, Handle) = default;
};

struct HandleHash {
    size_t operator()(Handle h) const { return std::hash<uint64_t>()((uint64_t(h.generation) << 32) | h.index); }
};

class Object;

/// The process-wide slot table behind handles (the game runs on one thread).
class ObjectTable {
public:
    static Handle Register(Object* object);
    static void Unregister(Handle handle);
    static Object* Resolve(Handle handle) {
        auto& slots = Slots();
        if (handle.index == 0 || handle.index >= slots.size()) return nullptr;
        const Slot& s = slots[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    /// Live objects, for leak reports at shutdown.
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
};

/// Base of everything a handle can name: scene objects and behaviours.
class Object {
public:
    Object() : handle_(ObjectTable::Register(this)) {}
    virtual ~Object() { ObjectTable::Unregister(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle_; }

private:
    Handle handle_;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->GetHandle() : Handle{}) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : handle_(other.GetHandle()) {}

    /// Only for code that knows the handle names a T (the copier, loaders).
    static Ref FromHandle(Handle h) { Ref r; r.handle_ = h; return r; }

    T* Get() const { return static_cast<T*>(ObjectTable::Resolve(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    Handle GetHandle() const { return handle_; }
    /// True when this names something, alive or not.
    bool IsSet() const { return bool(handle_); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    Handle handle_;
};

} // namespace kb
