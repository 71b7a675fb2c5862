#pragma once
// Generation-checked handles. Every scene (and every template) has its own
// slot table, and a handle names its table as well as its slot, as a
// physics id names its world: a Ref<T> stores {index, generation, table}
// and reads as none once the thing it names is gone, or its whole table
// is, so a handle can be kept across frames safely while raw pointers must
// not outlive the frame they were read in. Two scenes never share slots:
// each hands out the same indices whatever else lives in the process.
#include <cstdint>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

namespace kb {

struct Handle {
    uint32_t index = 0; ///< 0 is none
    uint32_t generation = 0;
    uint32_t table = 0; ///< the slot table's place (low 16 bits) and reuse count (high 16)

    explicit operator bool() const { return index != 0; }
    friend bool operator==(Handle, Handle) = default;
};

struct HandleHash {
    size_t operator()(Handle h) const {
        return std::hash<uint64_t>()((uint64_t(h.generation) << 32) | h.index) ^ (size_t(h.table) * 0x9E3779B97F4A7C15ull);
    }
};

class Object;

/// The slot table of one scene or template (the game runs on one thread).
/// Tables themselves sit in a process-wide list of places so a handle can
/// find its table; a place is reused after its table goes, with a new
/// reuse count, so a handle into a gone table resolves to none.
class ObjectTable {
public:
    ObjectTable();
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    Handle Register(Object* object);
    void Unregister(Handle handle);
    /// The live object a handle names, in whichever table it names.
    static Object* Resolve(Handle handle) {
        const ObjectTable* table = Find(handle.table);
        return table ? table->Local(handle.index, handle.generation) : nullptr;
    }
    /// The live object at slot `index`, `generation` of this table.
    Object* Local(uint32_t index, uint32_t generation) const {
        if (index == 0 || index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.object : nullptr;
    }
    /// Live objects, for leak reports at shutdown.
    size_t LiveCount() const { return live_; }
    /// This table's id, as handles carry it.
    uint32_t Id() const { return id_; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static const ObjectTable* Find(uint32_t id);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
    uint32_t id_;
};

/// Base of everything a handle can name: scene objects and behaviours. An
/// object gets its handle when it enters a table (its scene's or
/// template's); before that, and for objects never placed, it has none.
class Object {
public:
    Object() = default;
    virtual ~Object() {
        if (table_) table_->Unregister(handle_);
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle_; }
    /// The table this object is in, or null.
    ObjectTable* Table() const { return table_; }

private:
    friend class SceneObject;
    friend class ObjectCopier;
    void EnterTable(ObjectTable& table) {
        table_ = &table;
        handle_ = table.Register(this);
    }

    Handle handle_;
    ObjectTable* table_ = nullptr;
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
