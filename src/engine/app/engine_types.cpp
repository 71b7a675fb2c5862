/*
 * Hands four groups of component types to RegisterTypes, then binds two animatable properties by
 * name in the one PropertyBindings instance that Get returns. The same `out` pointer goes through
 * all four calls and is null by default, so a null list is left to RegisterTypes to handle. A new
 * engine component has to join one of these groups to be registered here.
 */
#include "engine/app/engine_types.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/property_bindings.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/drive_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_environment.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace kb {

void RegisterEngineTypes(std::vector<const TypeInfo*>* out) {
    RegisterTypes<Body, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, DriveJoint>(out);
    RegisterTypes<Camera, MeshRenderer, DirectionalLight, RenderEnvironment, ParticleSystem>(out);
    RegisterTypes<Canvas, CanvasGroup, RectTransform, Image, Text, Button, Slider, EventSystem>(out);
    RegisterTypes<Animator, ClipPlayer>(out);
    // What interface clips fade: a panel as one, or a single picture or text.
    PropertyBindings::Get().AddFloat<CanvasGroup>("CanvasGroup.alpha", &CanvasGroup::alpha);
    // Graphic is named in none of the groups above; this call binds its colour member under a
    // string key.
    PropertyBindings::Get().AddColor<Graphic>("Graphic.color", &Graphic::color);
}

} // namespace kb
