#pragma once
// Base of behaviours that exist once per scene. Instance() returns the
// cached object while it lives, even when other objects of the type exist;
// when nothing is cached, or the cached object was destroyed, it looks up
// the first live, active T and caches the answer (which may be none, and
// then the next call searches again). Nothing registers on creation.
#include "engine/core/scene.h"

namespace kb {

template <class T> class Singleton : public Behaviour {
public:
    static T* Instance() {
        if (T* cached = cached_.Get()) return cached;
        Scene* scene = Scene::Current();
        T* found = scene ? scene->Find<T>() : nullptr;
        cached_ = found;
        return found;
    }

private:
    static inline Ref<T> cached_;
};

} // namespace kb
