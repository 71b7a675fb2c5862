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
//           d.Field("lamp", &Blinker::lamp).Required()
//            .Field("period", &Blinker::period, "seconds")
//            .Method("Toggle", &Blinker::Toggle);
//       }
//   };
//
// Field values are reached through type-erased ValueOps, so the core knows
// nothing of the file format: the loader maps each value type to a codec.
#include "engine/core/handle.h"
#include "engine/core/scratch.h"

#include <algorithm>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kb {

class Behaviour;
class SceneObject;
class TypeInfo;

/// Old handle → new handle, for references inside a copied hierarchy.
class RefRemap {
public:
    /// Each handle of the copied hierarchy once, then Seal before any Map.
    void Add(Handle from, Handle to) { pairs_->emplace_back(from, to); }
    void Seal() {
        std::sort(pairs_->begin(), pairs_->end(), [](const Pair& a, const Pair& b) { return Less(a.first, b.first); });
    }
    /// Handles outside the copy stay as they are.
    Handle Map(Handle h) const {
        const std::vector<Pair>& pairs = *pairs_;
        auto it = std::lower_bound(pairs.begin(), pairs.end(), h, [](const Pair& p, Handle x) { return Less(p.first, x); });
        return it != pairs.end() && it->first == h ? it->second : h;
    }

private:
    using Pair = std::pair<Handle, Handle>;
    static bool Less(Handle a, Handle b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; }

    Scratch<Pair> pairs_;  // a sorted list: copies run every frame and a map allocates per entry
};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };

struct ValueOps;
template <class V> const ValueOps& OpsOf();
template <class V> void RemapRefs(V& value, const RefRemap& remap);
template <class T> concept HasValueDeclaration = requires { &T::DeclareValue; };
void RemapRefsAt(const ValueOps& ops, void* value, const RefRemap& remap);

template <class V> void RemapRefs(V& value, const RefRemap& remap) {
    if constexpr (IsRef<V>::value) {
        value = V::FromHandle(remap.Map(value.GetHandle()));
    } else if constexpr (IsVector<V>::value) {
        for (auto& e : value) RemapRefs(e, remap);
    } else if constexpr (HasValueDeclaration<V>) {
        RemapRefsAt(OpsOf<V>(), &value, remap); // a declared struct: through its members
    }
}

struct EnumName {
    std::string name;
    int value;
};

/// Names of an enum's values for files and dumps; specialise for each enum
/// that a field uses.
template <class E> const std::vector<EnumName>& EnumNamesOf();

/// The values a number field may take in a file, both ends included. The
/// loader (and so `kickback check`) refuses anything outside with the
/// value's line and column; a field of several numbers (a vector, a list,
/// a declared struct like FloatRange) holds each of them to the range.
struct ValueRange {
    double min, max;
};

/// The behaviour a template field's templates must carry (Declaration::
/// Carrying and Holding): on the root, or on any object of the tree.
struct CarriedType {
    std::type_index type = typeid(void);
    bool inTree = false;
};

/// What a text field (or each text of a list) names, so that the loader
/// (and so `kickback check`) can refuse a name the game would not find when
/// it starts or first draws.
enum class NameKind {
    None,
    Material, ///< a material of materials.yaml that draws surfaces (not a SkyGradient one)
    SkyMaterial, ///< a SkyGradient material of materials.yaml
    Mesh,     ///< a procedural mesh: box, sphere, capsule, cylinder, plane, quad
    Sprite,   ///< a PNG file, relative to the content folder
    Sound,    ///< a sound the program makes (ProgramNames)
    Method,   ///< (a struct's member) a method declared by the behaviour its reference member names
};

/// What the loader and the dumper need to know about one value type.
/// One member of a declared value struct (see ValueDeclaration).
struct StructMember {
    std::string name;
    size_t offset;
    const ValueOps* (*ops)();
    std::optional<ValueRange> range = std::nullopt;
    NameKind names = NameKind::None;
};

struct ValueOps {
    enum class Kind { Plain, Enum, Ref, Array, Struct };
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
    // Struct
    const std::vector<StructMember>* (*members)() = nullptr;
};

/// Declares the members of a plain value struct so files can hold it and
/// copies remap the references inside it:
///
///   struct Wave { float delay; std::vector<Ref<SceneObject>> spawns;
///       static void DeclareValue(ValueDeclaration<Wave>& d) {
///           d.Member("delay", &Wave::delay).Member("spawns", &Wave::spawns); } };
template <class T> class ValueDeclaration {
public:
    explicit ValueDeclaration(std::vector<StructMember>& members) : members_(members) {}
    /// Bounds the member declared last (see ValueRange).
    ValueDeclaration& Range(double min, double max) {
        if (!members_.empty()) members_.back().range = ValueRange{min, max};
        return *this;
    }
    /// What the text member declared last names (see NameKind).
    ValueDeclaration& Names(NameKind kind) {
        if (!members_.empty()) members_.back().names = kind;
        return *this;
    }
    template <class V> ValueDeclaration& Member(std::string name, V T::*member) {
        static_assert(std::is_default_constructible_v<T>, "value structs are default constructible");
        const T probe{};
        const size_t offset = size_t(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
        members_.push_back({std::move(name), offset, [] { return &OpsOf<V>(); }});
        return *this;
    }

private:
    std::vector<StructMember>& members_;
};

template <class T> concept DeclaredValue = requires(ValueDeclaration<T>& d) { T::DeclareValue(d); };

template <class T> const std::vector<StructMember>& MembersOf() {
    static const std::vector<StructMember> members = [] {
        std::vector<StructMember> m;
        ValueDeclaration<T> d(m);
        T::DeclareValue(d);
        return m;
    }();
    return members;
}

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
    /// A scene file that adds this behaviour must give the field a value
    /// (a reference must name something, a list must not be empty).
    bool IsRequired() const { return required_; }
    void MarkRequired() { required_ = true; }
    /// The values a file may give this field; none: any.
    const std::optional<ValueRange>& Range() const { return range_; }
    void SetRange(ValueRange range) { range_ = range; }
    /// What the field's text names; None: any text.
    NameKind Names() const { return names_; }
    void SetNames(NameKind kind) { names_ = kind; }
    /// The behaviour type every template this field names must carry, on
    /// its root or anywhere in its tree; void: any template.
    const CarriedType& Carried() const { return carried_; }
    void SetCarried(CarriedType carried) { carried_ = carried; }
    /// What is wrong with a value read from a file as a whole (beyond its
    /// range), or nothing; no check when unset.
    using Validator = std::function<std::optional<std::string>(const void* value)>;
    const Validator& Validate() const { return validate_; }
    void SetValidator(Validator v) { validate_ = std::move(v); }

    virtual void* Address(Behaviour& b) const = 0;
    const void* Address(const Behaviour& b) const { return Address(const_cast<Behaviour&>(b)); }
    virtual void Copy(Behaviour& dst, const Behaviour& src, const RefRemap& remap) const = 0;

private:
    std::string name_, doc_;
    const ValueOps& ops_;
    bool required_ = false;
    std::optional<ValueRange> range_;
    NameKind names_ = NameKind::None;
    CarriedType carried_;
    Validator validate_;
};

/// The one argument a bound method may take (a button's handler with a
/// flag, say); none for plain methods.
using MethodArgument = std::variant<std::monostate, bool, int, float, std::string>;

struct MethodInfo {
    std::string name;
    /// Calls with no argument; a method that takes one gets its default value.
    std::function<void(Behaviour&)> call;
    /// Calls with `argument` converted to the method's own type.
    std::function<void(Behaviour&, const MethodArgument&)> callWith;
    /// Index in MethodArgument of the type the method takes (0: none).
    size_t argumentIndex = 0;
};

namespace detail {
template <class A> A ArgumentAs(const MethodArgument& a) {
    if (const A* v = std::get_if<A>(&a)) return *v;
    if constexpr (std::is_arithmetic_v<A>) {
        if (const bool* b = std::get_if<bool>(&a)) return static_cast<A>(*b);
        if (const int* i = std::get_if<int>(&a)) return static_cast<A>(*i);
        if (const float* f = std::get_if<float>(&a)) return static_cast<A>(*f);
    }
    return A{};
}
template <class A, size_t I = 0> constexpr size_t ArgumentIndex() {
    if constexpr (I >= std::variant_size_v<MethodArgument>) return 0;
    else if constexpr (std::is_same_v<A, std::variant_alternative_t<I, MethodArgument>>) return I;
    else return ArgumentIndex<A, I + 1>();
}
} // namespace detail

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
    /// Types a template carrying this one on its root must hold in its tree,
    /// where a field names it as this type (Declaration::Holds).
    struct Held {
        std::type_index type;
        bool mayStartInactive; ///< counted on an inactive object too (content may switch it on)
    };
    std::vector<Held> holds;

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

    /// Marks the field declared last as required (see FieldInfo::IsRequired).
    Declaration& Required() {
        if (!info_.fields.empty()) info_.fields.back()->MarkRequired();
        return *this;
    }

    /// Bounds the field declared last: `.Field("mass", &Body::mass, "kg").Range(0.001, 1e4)`.
    Declaration& Range(double min, double max) {
        if (!info_.fields.empty()) info_.fields.back()->SetRange({min, max});
        return *this;
    }

    /// The text field declared last names a material, mesh or sprite (see NameKind).
    Declaration& Names(NameKind kind) {
        if (!info_.fields.empty()) info_.fields.back()->SetNames(kind);
        return *this;
    }

    /// Checks the field declared last, of type V, as a whole once it is read:
    /// `check` returns what is wrong (the fault's text) or nothing.
    template <class V> Declaration& Valid(std::optional<std::string> (*check)(const V&)) {
        if (!info_.fields.empty())
            info_.fields.back()->SetValidator([check](const void* value) { return check(*static_cast<const V*>(value)); });
        return *this;
    }

    /// The template field declared last (one or a list) names templates
    /// whose root carries a B: `.Field("arrowPref", ...).Carrying<ArrowEnemy>()`.
    template <class B> Declaration& Carrying() {
        if (!info_.fields.empty()) info_.fields.back()->SetCarried({typeid(B), false});
        return *this;
    }

    /// As Carrying, with the B on any active object of the template's tree:
    /// `.Field("joystickPref", ...).Holding<Joystick>()`.
    template <class B> Declaration& Holding() {
        if (!info_.fields.empty()) info_.fields.back()->SetCarried({typeid(B), true});
        return *this;
    }

    /// A template that a field names as a T (`Carrying<T>()`) must also hold
    /// a B on some active object of its tree (or any object, when it
    /// `mayStartInactive`): a level is no level without its character.
    template <class B> Declaration& Holds(bool mayStartInactive = false) {
        info_.holds.push_back({typeid(B), mayStartInactive});
        return *this;
    }

    template <class C>
        requires std::is_base_of_v<C, T>
    Declaration& Method(std::string name, void (C::*method)()) {
        auto call = [method](Behaviour& b) { (static_cast<C&>(b).*method)(); };
        info_.methods.push_back({std::move(name), call, [call](Behaviour& b, const MethodArgument&) { call(b); }, 0});
        return *this;
    }

    /// A method taking one bool, int, float or string argument.
    template <class C, class A>
        requires std::is_base_of_v<C, T> && (detail::ArgumentIndex<std::decay_t<A>>() != 0)
    Declaration& Method(std::string name, void (C::*method)(A)) {
        using Arg = std::decay_t<A>;
        auto callWith = [method](Behaviour& b, const MethodArgument& a) {
            (static_cast<C&>(b).*method)(detail::ArgumentAs<Arg>(a));
        };
        info_.methods.push_back({std::move(name), [callWith](Behaviour& b) { callWith(b, MethodArgument{}); }, callWith,
                                 detail::ArgumentIndex<Arg>()});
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

/// Makes sure every listed type is in the registry (scene files name them),
/// and lists them in `out` when given.
template <class... T> void RegisterTypes(std::vector<const TypeInfo*>* out = nullptr) {
    (TypeRegistry::Of<T>(), ...);
    if (out) (out->push_back(&TypeRegistry::Of<T>()), ...);
}

} // namespace kb
