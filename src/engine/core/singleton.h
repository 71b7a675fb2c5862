#pragma once
// Base of behaviours that exist once per scene. Instance() returns the
// cached object while it lives, even when other objects of the type exist;
// when nothing is cached, or the cached object was destroyed, it looks up
// the first live, active T and caches the answer (which may be none, and
// then the next call searches again). Nothing registers on creation. The
// cache is the current scene's, so each run keeps its own answer.
#include "engine/core/scene.h"

namespace kb {

template <class T> class Singleton : public Behaviour {
public:
    static T* Instance() {
        Scene* scene = Scene::Current();
        if (!scene) return nullptr;
        Ref<T>& cached = scene->Part<Cached>().ref;
        if (T* t = cached.Get()) return t;
        T* found = scene->Find<T>();
        cached = found;
        return found;
    }

private:
    struct Cached {
        Ref<T> ref;
    };
};

} // namespace kb
