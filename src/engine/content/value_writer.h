#pragma once
// Writes one field value of any kind as a YAML node, the inverse of
// ValueReader. References are named by a RefNamer, which knows the ids of
// the objects being written.
#include "engine/content/codec_registry.h"
#include "engine/core/declaration.h"

namespace kb {

class ValueWriter {
public:
    class RefNamer {
    public:
        virtual ~RefNamer() = default;
        /// The text naming what `handle` refers to (a null node for none).
        virtual YamlNode Name(Handle handle, const ValueOps& ops) = 0;
    };

    ValueWriter(const CodecRegistry& codecs, RefNamer& refs) : codecs_(codecs), refs_(refs) {}

    YamlNode Write(const ValueOps& ops, const void* value);
    /// An enum by its name (codecs of values holding enums use it too).
    static YamlNode WriteEnum(const ValueOps& ops, const void* value);

private:
    const CodecRegistry& codecs_;
    RefNamer& refs_;
};

} // namespace kb
