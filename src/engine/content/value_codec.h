#pragma once
// Reading and writing one value type of a content file.
//
// The loaders map each field's value type (its std::type_index) to a codec
// through the CodecRegistry; enums, references and lists are handled by the
// loader itself from the field's ValueOps, and so are structs that declare
// their members (DeclareValue), so a codec only ever sees one plain value.
// A module adds codecs for its own types, for example:
//
//   CodecRegistry::Get().Add<Gradient>(
//       [](const YamlNode& node, Gradient& out, CodecContext& ctx) { ... return true; },
//       [](const Gradient& g) { YamlNode n = YamlNode::MakeSequence(); ... return n; });
#include "engine/content/yaml_node.h"

#include <functional>
#include <string>
#include <string_view>

namespace kb {

class AnimationAssets;
class Template;

/// What a codec may ask of the file being read.
class CodecContext {
public:
    virtual ~CodecContext() = default;
    /// Reports a fault of the file at `at`.
    virtual void Error(const YamlNode& at, std::string message) = 0;
    /// The template named `name`; null (and a fault at `at`) when there is
    /// none or templates are not known here.
    virtual const Template* FindTemplate(const YamlNode& at, std::string_view name) = 0;
    /// False (and a fault at `at`) when `name` is not a known scene.
    virtual bool CheckScene(const YamlNode& at, std::string_view name) = 0;
    /// Whether a material of this name exists; reports it at `at` if not.
    /// Where no material list is known, every name passes.
    virtual bool CheckMaterial(const YamlNode&, std::string_view) { return true; }
    /// The clips and controllers a file may name; null where none are known.
    virtual const AnimationAssets* Animations() { return nullptr; }
};

class ValueCodec {
public:
    virtual ~ValueCodec() = default;
    /// Reads `node` into `*value`. On a fault: reports it, leaves the value
    /// as it was and returns false.
    virtual bool Read(const YamlNode& node, void* value, CodecContext& ctx) const = 0;
    /// The value as it is written to a file; Read of it gives the value back.
    virtual YamlNode Write(const void* value) const = 0;
    /// Whether the value counts as not given, for required fields.
    virtual bool IsEmpty(const void* value) const = 0;
};

/// A codec from three functions over T.
template <class T> class TypedCodec final : public ValueCodec {
public:
    using ReadFn = std::function<bool(const YamlNode&, T&, CodecContext&)>;
    using WriteFn = std::function<YamlNode(const T&)>;
    using EmptyFn = std::function<bool(const T&)>;

    TypedCodec(ReadFn read, WriteFn write, EmptyFn empty = {}) : read_(std::move(read)), write_(std::move(write)), empty_(std::move(empty)) {}

    bool Read(const YamlNode& node, void* value, CodecContext& ctx) const override { return read_(node, *static_cast<T*>(value), ctx); }
    YamlNode Write(const void* value) const override { return write_(*static_cast<const T*>(value)); }
    bool IsEmpty(const void* value) const override { return empty_ && empty_(*static_cast<const T*>(value)); }

private:
    ReadFn read_;
    WriteFn write_;
    EmptyFn empty_;
};

} // namespace kb
