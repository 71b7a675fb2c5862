/*
 * Keeps one codec per C++ type in a hash map keyed by type_index; the shared registry is filled
 * during the first Get, before any caller sees it.
 */
#include "engine/content/codec_registry.h"

namespace kb {

CodecRegistry& CodecRegistry::Get() {
    static CodecRegistry registry = [] {
        CodecRegistry r;
        AddBuiltinCodecs(r);
        return r;
    }();
    return registry;
}

void CodecRegistry::Add(std::type_index type, std::unique_ptr<ValueCodec> codec) { codecs_[type] = std::move(codec); }

const ValueCodec* CodecRegistry::Find(std::type_index type) const {
    auto it = codecs_.find(type);
    return it == codecs_.end() ? nullptr : it->second.get();
}

} // namespace kb
