#pragma once
// The static `Instance` of a behaviour that publishes itself when it is
// created (the last one created wins). The reference is kept by the
// behaviour's scene and read from the current one, so the static accessor
// reads as before while two runs in one process keep their own.
#include "engine/core/scene.h"

namespace kb {

template <class T> class SceneInstance {
public:
    static T* Get() {
        Scene* scene = Scene::Current();
        return scene ? scene->Part<Published>().ref.Get() : nullptr;
    }
    static void Set(T& instance) { instance.GetScene().template Part<Published>().ref = &instance; }

private:
    struct Published {
        Ref<T> ref;
    };
};

} // namespace kb
