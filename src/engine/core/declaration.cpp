/*
 * Finds declared types, fields and methods by name, and rewrites the handles inside a copied value
 * through its ValueOps. The registry owns each TypeInfo in a list while two maps point into it, by
 * name and by C++ type; a failed lookup gives null.
 */
#include "engine/core/declaration.h"

#include "engine/core/check.h"

namespace kb {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f->Name() == n) return f.get();
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// Recurses by kind until it meets a handle: a list of structs holding Refs goes Array, Struct,
// Ref. The remap must be sealed first, since Map searches a sorted list.
void RemapRefsAt(const ValueOps& ops, void* value, const RefRemap& remap) {
    switch (ops.kind) {
    case ValueOps::Kind::Ref: ops.setHandle(value, remap.Map(ops.getHandle(value))); break;
    case ValueOps::Kind::Array:
        for (size_t i = 0, n = ops.size(value); i < n; ++i) RemapRefsAt(*ops.element(), ops.at(value, i), remap);
        break;
    case ValueOps::Kind::Struct:
        for (const StructMember& m : *ops.members()) RemapRefsAt(*m.ops(), static_cast<char*>(value) + m.offset, remap);
        break;
    case ValueOps::Kind::Plain:
    case ValueOps::Kind::Enum: break;
    }
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    // Taken before the move below empties `info`; the TypeInfo keeps its heap address when types_
    // grows, so the maps' pointers hold.
    TypeInfo& ref = *info;
    // A second type of one name would take the name from the first: scene
    // files would make the wrong one.
    KB_CHECK(!byName_.contains(ref.name), "two behaviour types share a name");
    byName_[ref.name] = &ref;
    byType_.emplace(ref.type, &ref);
    types_.push_back(std::move(info));
    return ref;
}

} // namespace kb
