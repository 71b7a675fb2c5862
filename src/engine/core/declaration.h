#pragma once
// One declaration per behaviour type: its name, its fields and its named
// methods. The scene-file loader, the copier, delayed calls (Invoke by
// name) and `kickback dump` all read it; there is no second list of fields.
//
//   class Blinker final : public Behaviour {
//   public:
//       static constexpr const char* kTypeName = "Blinker";
//       Ref<SceneObject> lamp;
//       float period = 0.5f;
//       static void Declare(Declaration<Blinker>& d) {
//           d.Field("lamp", &Blinker::lamp).Field("period", &Blinker::period, "seconds")
//            .Method("Toggle", &Blinker::Toggle);
//       }
//   };
//
// Field values are reached through type-erased ValueOps, so the core knows
// nothing of the file format: the loader maps each value type to a codec.
#include "engine/core/handle.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kb {

class Behaviour;
class SceneObject;
class TypeInfo;

/// Old handle → new handle, for references inside a copied hierarchy.
class RefRemap {
public:
    void Add(Handle from, Handle to) { map_[from] = to; }
    /// Handles outside the copy stay as they are.
    Handle Map(Handle h) const {
        auto it = map_.find(h);
        return it == map_.end() ? h : it->second;
    }

private:
    std::unordered_map<Handle, Handle, HandleHash> map_;
};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };

template <class V> void RemapRefs(V& value, const RefRemap& remap) {
    if constexpr (IsRef<V>::value) {
        value = V::FromHandle(remap.Map(value.GetHandle()));
    } else if constexpr (IsVector<V>::value) {
        for (auto& e : value) RemapRefs(e, remap);
    } else if constexpr (requires(V& v) { v.RemapRefs(remap); }) {
        value.RemapRefs(remap); // a value type holding references of its own
    }
}

struct EnumName {
    std::string name;
    int value;
};

/// Names of an enum's values for files and dumps; specialise for each enum
/// that a field uses.
template <class E> const std::vector<EnumName>& EnumNamesOf();

/// What the loader and the dumper need to know about one value type.
struct ValueOps {
    enum class Kind { Plain, Enum, Ref, Array };
    Kind kind = Kind::Plain;
    std::type_index type = typeid(void);
    // Enum
    const std::vector<EnumName>* (*enumNames)() = nullptr;
    int (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, int) = nullptr;
    // Ref: to a SceneObject (refTarget null) or to a behaviour type.
    const TypeInfo* (*refTarget)() = nullptr;
    Handle (*getHandle)(const void*) = nullptr;
    void (*setHandle)(void*, Handle) = nullptr;
    // Array
    const ValueOps* (*element)() = nullptr;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
};

template <class V> const ValueOps& OpsOf();

class FieldInfo {
public:
    FieldInfo(std::string name, std::string doc, const ValueOps& ops) : name_(std::move(name)), doc_(std::move(doc)), ops_(ops) {}
    virtual ~FieldInfo() = default;

    const std::string& Name() const { return name_; }
    /// One line for the reader of a scene file: unit, meaning, default.
    const std::string& Doc() const { return doc_; }
    const ValueOps& Ops() const { return ops_; }
    std::type_index Type() const { return ops_.type; }

    virtual void* Address(Behaviour& b) const = 0;
    const void* Address(const Behaviour& b) const { return Address(const_cast<Behaviour&>(b)); }
    virtual void Copy(Behaviour& dst, const Behaviour& src, const RefRemap& remap) const = 0;

private:
    std::string name_, doc_;
    const ValueOps& ops_;
};

struct MethodInfo {
    std::string name;
    std::function<void(Behaviour&)> call;
};

enum HookBits : uint32_t {
    kHookFrame = 1u << 0,
    kHookLateFrame = 1u << 1,
    kHookFixedStep = 1u << 2,
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    uint32_t hooks = 0;
    /// Null for abstract types, which can be named by references only.
    std::unique_ptr<Behaviour> (*create)() = nullptr;
    bool (*isInstance)(const Behaviour&) = nullptr;
    std::vector<std::unique_ptr<FieldInfo>> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

template <class T> class Declaration {
public:
    explicit Declaration(TypeInfo& info) : info_(info) {}

    template <class V, class C>
        requires std::is_base_of_v<C, T>
    Declaration& Field(std::string name, V C::*member, std::string doc = {}) {
        info_.fields.push_back(std::make_unique<MemberField<V, C>>(std::move(name), std::move(doc), member));
        return *this;
    }

    template <class C>
        requires std::is_base_of_v<C, T>
    Declaration& Method(std::string name, void (C::*method)()) {
        info_.methods.push_back({std::move(name), [method](Behaviour& b) { (static_cast<C&>(b).*method)(); }});
        return *this;
    }

    /// Declares the fields and methods of a base behaviour type here too.
    template <class B>
        requires std::is_base_of_v<B, T>
    Declaration& Inherit() {
        Declaration<B> base(info_);
        B::Declare(base);
        return *this;
    }

private:
    template <class V, class C> class MemberField final : public FieldInfo {
    public:
        MemberField(std::string name, std::string doc, V C::*member) : FieldInfo(std::move(name), std::move(doc), OpsOf<V>()), member_(member) {}
        void* Address(Behaviour& b) const override { return &(static_cast<C&>(b).*member_); }
        void Copy(Behaviour& dst, const Behaviour& src, const RefRemap& remap) const override {
            V& d = static_cast<C&>(dst).*member_;
            d = static_cast<const C&>(src).*member_;
            RemapRefs(d, remap);
        }

    private:
        V C::*member_;
    };

    TypeInfo& info_;
};

/// The one table from type name to declaration and factory.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    /// The declaration of T, made on first use from T::kTypeName and T::Declare.
    template <class T> static const TypeInfo& Of() {
        static const TypeInfo* info = &Get().Make<T>();
        return *info;
    }
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    /// Every registered type, in registration order.
    const std::vector<std::unique_ptr<TypeInfo>>& All() const { return types_; }

private:
    template <class T> TypeInfo& Make();
    TypeInfo& Add(std::unique_ptr<TypeInfo> info);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

/// Makes sure every listed type is in the registry (scene files name them).
template <class... T> void RegisterTypes() { (TypeRegistry::Of<T>(), ...); }

} // namespace kb
