/*
 * Turns a YAML node into a typed value in memory, steered by the ValueOps that describe the type.
 * Read starts a recursive walk in which ReadAt handles one kind at a time: plain values go to
 * their codec and then the range check, enums are matched by name, and lists and structs recurse
 * into their parts. `path_` is shared by the whole walk and records the indices leading to the
 * current part, so that a reference can be handed to the sink and resolved later. Lists and
 * structs go on after a bad part, so one read can report several faults.
 */
#include "engine/content/value_reader.h"

#include "engine/content/scalar_text.h"
#include "engine/math/rotation.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kb {
namespace {

// `__cxa_demangle` returns a buffer from malloc, which is why the pointer frees it with
// `std::free`. When demangling fails, the raw type name is used.
std::string TypeName(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace

bool ValueReader::Read(const ValueOps& ops, void* value, const YamlNode& node, const std::optional<ValueRange>& range) {
    // The walk starts from an empty path, since the indices handed to the sink count from this
    // value.
    path_.clear();
    return ReadAt(ops, value, node, range ? &*range : nullptr);
}

// Checks the value the codec has just stored, so a number out of range is still in `*value` when
// this returns false. Types not listed here leave `numbers` empty and pass. An int 12 with a range
// of 0 to 10 gives "12 is out of range: expected 0 to 10".
bool ValueReader::CheckRange(const ValueOps& ops, const void* value, const YamlNode& node, const ValueRange& range) {
    std::vector<double> numbers;
    if (ops.type == typeid(int)) numbers = {double(*static_cast<const int*>(value))};
    else if (ops.type == typeid(float)) numbers = {double(*static_cast<const float*>(value))};
    else if (ops.type == typeid(double)) numbers = {*static_cast<const double*>(value)};
    else if (ops.type == typeid(Vec2)) numbers = {static_cast<const Vec2*>(value)->x, static_cast<const Vec2*>(value)->y};
    else if (ops.type == typeid(Vec3))
        numbers = {static_cast<const Vec3*>(value)->x, static_cast<const Vec3*>(value)->y, static_cast<const Vec3*>(value)->z};
    else if (ops.type == typeid(Vec4)) {
        const Vec4& v = *static_cast<const Vec4*>(value);
        numbers = {v.x, v.y, v.z, v.w};
    }
    // Plain digits where they fit ("expected 0 to 10000000", not "1e+07").
    const auto text = [&](double n) { return ops.type == typeid(int) ? fmt::format("{}", int64_t(n)) : fmt::format("{}", float(n)); };
    // The test is written as "inside the range", so a NaN, which fails both comparisons, is
    // reported too. Only the first bad number of a vector is.
    for (double n : numbers) {
        if (n >= range.min && n <= range.max) continue;
        ctx_.Error(node, fmt::format("{} is out of range: expected {} to {}", text(n), fmt::format("{}", float(range.min)),
                                     fmt::format("{}", float(range.max))));
        return false;
    }
    return true;
}

bool ValueReader::ReadAt(const ValueOps& ops, void* value, const YamlNode& node, const ValueRange* range) {
    switch (ops.kind) {
    case ValueOps::Kind::Plain: {
        const ValueCodec* codec = codecs_.Find(ops.type);
        if (!codec) {
            ctx_.Error(node, fmt::format("fields of type {} cannot be read from a file (no codec)", TypeName(ops.type)));
            return false;
        }
        return codec->Read(node, value, ctx_) && (!range || CheckRange(ops, value, node, *range));
    }
    case ValueOps::Kind::Enum: return ReadEnum(ops, value, node, ctx_);
    case ValueOps::Kind::Ref:
        // The handle is cleared first, so an empty node means "refers to nothing" and an old
        // handle does not outlive a failed read.
        ops.setHandle(value, Handle{});
        if (node.IsNull() || (node.IsScalar() && node.Text().empty())) {
            // In YAML, `target: #door` is an empty value followed by a comment. The tree builder
            // keeps that comment, so an unquoted "#id" is a fault here and not taken for an empty
            // reference.
            if (!node.CommentedOut().empty()) {
                ctx_.Error(node, "expected a reference, got " + ScalarText::Describe(node));
                return false;
            }
            return true;
        }
        if (!node.IsScalar()) {
            ctx_.Error(node, "expected a reference (\"#id\" or a path of names), got " + ScalarText::Describe(node));
            return false;
        }
        if (!refs_) {
            ctx_.Error(node, "references cannot be used here");
            return false;
        }
        // True only means the reference was passed on; the handle stays empty until the sink's
        // owner sets it.
        refs_->OnReference(node, ops, path_);
        return true;
    case ValueOps::Kind::Array: {
        if (node.IsNull()) {
            ops.resize(value, 0);
            return true;
        }
        if (!node.IsSequence()) {
            ctx_.Error(node, "expected a list, got " + ScalarText::Describe(node));
            return false;
        }
        const ValueOps& element = *ops.element();
        // The list gets its full size before any item is read, so `at` has a slot for each index.
        ops.resize(value, node.Size());
        bool ok = true;
        for (size_t i = 0; i < node.Size(); ++i) {
            // In a list of structs, a reference in item 2 under the member with index 1 is
            // reported with the path {2, 1}.
            path_.push_back(i);
            // ReadAt stands before `&& ok` so that items after a bad one are still read and their
            // faults reported.
            ok = ReadAt(element, ops.at(value, i), node[i], range) && ok;
            path_.pop_back();
        }
        return ok;
    }
    case ValueOps::Kind::Struct: {
        // An empty node leaves the members as they were, and so does a map for the members it does
        // not name.
        if (node.IsNull()) return true;
        if (!node.IsMap()) {
            ctx_.Error(node, "expected a map of members, got " + ScalarText::Describe(node));
            return false;
        }
        const std::vector<StructMember>& members = *ops.members();
        bool ok = true;
        for (size_t i = 0; i < node.Size(); ++i) {
            const YamlNode& key = node.KeyAt(i);
            auto m = std::find_if(members.begin(), members.end(), [&](const StructMember& sm) { return sm.name == key.Text(); });
            if (m == members.end()) {
                std::vector<std::string> names;
                for (const StructMember& sm : members) names.push_back(sm.name);
                ctx_.Error(key, fmt::format("unknown member \"{}\"{}", key.Text(), ScalarText::DidYouMean(key.Text(), names)));
                ok = false;
                continue;
            }
            // A member's place in the path is its index among the members.
            path_.push_back(size_t(m - members.begin()));
            // A member's own range, else the one the whole value has.
            const ValueRange* memberRange = m->range ? &*m->range : range;
            ok = ReadAt(*m->ops(), static_cast<char*>(value) + m->offset, node.ValueAt(i), memberRange) && ok;
            path_.pop_back();
        }
        return ok;
    }
    }
    return false;
}

// Tries the names in order and takes the exact match. On a miss nothing is stored, and the fault
// lists the names and, for text, may suggest a close one.
bool ValueReader::ReadEnum(const ValueOps& ops, void* value, const YamlNode& node, CodecContext& ctx) {
    const std::vector<EnumName>& names = *ops.enumNames();
    if (node.IsScalar())
        for (const EnumName& e : names)
            if (e.name == node.Text()) {
                ops.setInt(value, e.value);
                return true;
            }
    std::string list;
    std::vector<std::string> candidates;
    for (const EnumName& e : names) {
        list += (list.empty() ? "" : ", ") + e.name;
        candidates.push_back(e.name);
    }
    std::string hint = node.IsScalar() ? ScalarText::DidYouMean(node.Text(), candidates) : std::string();
    ctx.Error(node, fmt::format("expected one of {}, got {}{}", list, ScalarText::Describe(node), hint));
    return false;
}

// Recurses through lists: one empty item makes the whole list count as empty. A struct counts as
// given whatever its members hold, and so does a plain value whose type has no codec.
bool ValueReader::IsEmpty(const CodecRegistry& codecs, const ValueOps& ops, const void* value) {
    switch (ops.kind) {
    case ValueOps::Kind::Plain: {
        const ValueCodec* codec = codecs.Find(ops.type);
        return codec && codec->IsEmpty(value);
    }
    case ValueOps::Kind::Enum:
    case ValueOps::Kind::Struct: return false;
    case ValueOps::Kind::Ref: return !ops.getHandle(value);
    case ValueOps::Kind::Array: {
        const size_t n = ops.size(value);
        if (n == 0) return true;
        const ValueOps& element = *ops.element();
        for (size_t i = 0; i < n; ++i)
            if (IsEmpty(codecs, element, ops.at(const_cast<void*>(value), i))) return true;
        return false;
    }
    }
    return false;
}

} // namespace kb
