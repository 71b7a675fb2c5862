#pragma once
// Value codecs by value type. The shared registry (Get) holds the engine's
// own codecs: bool, int, float, std::string, Vec2/3/4, Color, Quat (as
// Euler degrees), TemplateRef, SceneName, MaterialName, AnimationCurve and
// shared clips and controllers (by asset name). Other modules add
// theirs before content is loaded (see value_codec.h).
#include "engine/content/value_codec.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace kb {

class CodecRegistry {
public:
    /// An empty registry (tests); the loaders use Get().
    CodecRegistry() = default;
    /// The shared registry, with the engine's codecs.
    static CodecRegistry& Get();

    /// Adds or replaces the codec of `type`.
    void Add(std::type_index type, std::unique_ptr<ValueCodec> codec);
    template <class T>
    void Add(typename TypedCodec<T>::ReadFn read, typename TypedCodec<T>::WriteFn write, typename TypedCodec<T>::EmptyFn empty = {}) {
        Add(typeid(T), std::make_unique<TypedCodec<T>>(std::move(read), std::move(write), std::move(empty)));
    }
    const ValueCodec* Find(std::type_index type) const;

    /// Reads a T with its codec; false (and a fault) when there is none.
    template <class T> bool Read(const YamlNode& node, T& value, CodecContext& ctx) const {
        if (const ValueCodec* c = Find(typeid(T))) return c->Read(node, &value, ctx);
        ctx.Error(node, "no codec for this value type");
        return false;
    }

private:
    std::unordered_map<std::type_index, std::unique_ptr<ValueCodec>> codecs_;
};

/// Registers the engine's own codecs into `registry`.
void AddBuiltinCodecs(CodecRegistry& registry);

} // namespace kb
