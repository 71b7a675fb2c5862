#pragma once
// Animatable properties beyond the transform and the active flag, by name.
// A module that owns a property registers it once ("Image.color"), and clip
// curves then name it with a component index (0 to 3 for r, g, b, a).
// Reading and writing go through the binding, so the animation code knows
// nothing of images or materials: a binding finds its property on the
// animated object itself (typically a behaviour of a given type).
#include "engine/core/scene_object.h"
#include "engine/math/color.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

struct PropertyBinding {
    using Values = std::array<float, 4>;
    std::string name;
    int components = 1; ///< 1 for a float, 4 for a colour
    /// Reads the property of `object` into the first `components` values;
    /// false when the object has no such property.
    std::function<bool(SceneObject& object, Values& out)> read;
    std::function<void(SceneObject& object, const Values& values)> write;
};

class PropertyBindings {
public:
    /// The one process-wide table (like the type registry).
    static PropertyBindings& Get();

    /// Adds a binding, or replaces the one of the same name in place (clips
    /// already bound keep working). A binding without a name, read or write,
    /// or with 0 or more than 4 components is refused with a log error.
    void Add(PropertyBinding binding);
    /// A float field of the behaviour of type B on the animated object.
    template <class B> void AddFloat(std::string name, float B::*member);
    /// A colour field of the behaviour of type B on the animated object.
    template <class B> void AddColor(std::string name, Color B::*member);

    const PropertyBinding* Find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<PropertyBinding>> bindings_; ///< stable addresses: bound clips keep pointers
};

template <class B> void PropertyBindings::AddFloat(std::string name, float B::*member) {
    Add({std::move(name), 1,
         [member](SceneObject& o, PropertyBinding::Values& out) {
             B* b = o.GetBehaviour<B>();
             if (b) out[0] = b->*member;
             return b != nullptr;
         },
         [member](SceneObject& o, const PropertyBinding::Values& v) {
             if (B* b = o.GetBehaviour<B>()) b->*member = v[0];
         }});
}

template <class B> void PropertyBindings::AddColor(std::string name, Color B::*member) {
    Add({std::move(name), 4,
         [member](SceneObject& o, PropertyBinding::Values& out) {
             B* b = o.GetBehaviour<B>();
             if (b) {
                 const Color& c = b->*member;
                 out = {c.x, c.y, c.z, c.w};
             }
             return b != nullptr;
         },
         [member](SceneObject& o, const PropertyBinding::Values& v) {
             if (B* b = o.GetBehaviour<B>()) b->*member = Color(v[0], v[1], v[2], v[3]);
         }});
}

} // namespace kb
