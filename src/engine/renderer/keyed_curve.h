#pragma once
// Values keyed over time (t in [0, 1] for particle lifetimes), blended
// linearly between keys and held flat beyond the first and last key. An
// empty curve gives T{}; users treat "empty" as "not set".
//
// Files write `{keys: [{time: 0, value: 1}, {time: 1, value: 0}]}`, keys in
// time order.
#include "engine/core/declaration.h"
#include "engine/renderer/color.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace kb {

template <class T> class KeyedCurve {
public:
    struct Key {
        float time = 0.f;
        T value{};

        /// Times 0 to 1; number values -10000 to 10000.
        static void DeclareValue(ValueDeclaration<Key>& d) {
            d.Member("time", &Key::time).Range(0, 1).Member("value", &Key::value).Range(-1e4, 1e4);
        }
    };

    KeyedCurve() = default;
    KeyedCurve(std::initializer_list<Key> keys) {
        for (const Key& k : keys) AddKey(k.time, k.value);
    }

    /// Adds a key, keeping keys ordered by time (equal times keep their order).
    void AddKey(float time, T value) {
        keys_.insert(UpperBound(time), Key{time, value});
    }

    T Evaluate(float t) const {
        if (keys_.empty()) return T{};
        if (t <= keys_.front().time) return keys_.front().value;
        if (t >= keys_.back().time) return keys_.back().value;
        auto hi = UpperBound(t);
        auto lo = hi - 1;
        float span = hi->time - lo->time;
        float f = span > 0.f ? (t - lo->time) / span : 1.f;
        return lo->value + (hi->value - lo->value) * f;
    }

    bool Empty() const { return keys_.empty(); }

    static void DeclareValue(ValueDeclaration<KeyedCurve>& d) { d.Member("keys", &KeyedCurve::keys_); }

private:
    typename std::vector<Key>::const_iterator UpperBound(float t) const {
        return std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    }

    std::vector<Key> keys_;
};

using FloatCurve = KeyedCurve<float>;
using ColorGradient = KeyedCurve<Color>;

} // namespace kb
