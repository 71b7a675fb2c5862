/*
 * Builds a YAML node from a typed value by following its ValueOps: codecs write plain values, the
 * RefNamer names references, and lists and structs are written part by part through recursion.
 */
#include "engine/content/value_writer.h"

namespace kb {

YamlNode ValueWriter::WriteEnum(const ValueOps& ops, const void* value) {
    const int v = ops.getInt(value);
    // If two names share a value, the first listed is written; a value without a name is written
    // as its number.
    for (const EnumName& e : *ops.enumNames())
        if (e.value == v) return YamlNode::MakeScalar(e.name);
    return YamlNode::MakeScalar(std::to_string(v));
}

YamlNode ValueWriter::Write(const ValueOps& ops, const void* value) {
    switch (ops.kind) {
    case ValueOps::Kind::Plain: {
        const ValueCodec* codec = codecs_.Find(ops.type);
        return codec ? codec->Write(value) : YamlNode();
    }
    case ValueOps::Kind::Enum: return WriteEnum(ops, value);
    case ValueOps::Kind::Ref: return refs_.Name(ops.getHandle(value), ops);
    case ValueOps::Kind::Array: {
        YamlNode list = YamlNode::MakeSequence();
        const ValueOps& element = *ops.element();
        const size_t n = ops.size(value);
        bool simple = true;
        for (size_t i = 0; i < n; ++i) {
            YamlNode& item = list.Add(Write(element, ops.at(const_cast<void*>(value), i)));
            // Inner lists count as simple when they are on one line themselves. Eight numbers are
            // therefore written as one line and nine as a block, while a list holding a map is
            // never put on one line.
            simple = simple && (item.IsScalar() || item.IsNull() || (item.IsSequence() && item.Flow()));
        }
        // Short lists of plain values read best on one line.
        list.SetFlow(simple && n <= 8);
        return list;
    }
    case ValueOps::Kind::Struct: {
        YamlNode map = YamlNode::MakeMap();
        for (const StructMember& m : *ops.members())
            map.Set(m.name, Write(*m.ops(), static_cast<const char*>(value) + m.offset));
        return map;
    }
    }
    return YamlNode();
}

} // namespace kb
