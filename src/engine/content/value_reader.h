#pragma once
// Reads one field value of any kind from a YAML node: plain values through
// their codec, enums by name, lists item by item. References cannot be
// resolved while a file is still being read (they may point forward), so
// they go to a RefSink with the list indices that lead to them.
#include "engine/content/codec_registry.h"
#include "engine/core/declaration.h"

#include <vector>

namespace kb {

class ValueReader {
public:
    class RefSink {
    public:
        virtual ~RefSink() = default;
        /// A reference written at `node` (a non-empty text). `path` gives
        /// the list indices from the field's value to the reference.
        virtual void OnReference(const YamlNode& node, const ValueOps& ops, const std::vector<size_t>& path) = 0;
    };

    /// `refs` may be null where references are not allowed.
    ValueReader(const CodecRegistry& codecs, CodecContext& ctx, RefSink* refs) : codecs_(codecs), ctx_(ctx), refs_(refs) {}

    /// Reads `node` into `*value`; false when a fault was reported. With a
    /// range, every number in the value must lie within it.
    bool Read(const ValueOps& ops, void* value, const YamlNode& node, const std::optional<ValueRange>& range = {});

    /// Whether a value counts as not given (a required field left empty):
    /// a reference to nothing, an empty list or a list with an empty item,
    /// or what the codec calls empty.
    static bool IsEmpty(const CodecRegistry& codecs, const ValueOps& ops, const void* value);

    /// Reads an enum by one of its names (codecs of values holding enums use it too).
    static bool ReadEnum(const ValueOps& ops, void* value, const YamlNode& node, CodecContext& ctx);

private:
    bool ReadAt(const ValueOps& ops, void* value, const YamlNode& node, const ValueRange* range);
    bool CheckRange(const ValueOps& ops, const void* value, const YamlNode& node, const ValueRange& range);

    const CodecRegistry& codecs_;
    CodecContext& ctx_;
    RefSink* refs_;
    std::vector<size_t> path_;
};

} // namespace kb
