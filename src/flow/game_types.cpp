/*
 * Registers the component types that scene files may name, in two calls: the engine's scene and
 * interface components, then the game's own behaviours. The calls only fill the registry and
 * create no objects, so this has to run before a scene file that uses these names is loaded. A new
 * type needs its header included above and a place in one of the lists.
 */
#include "flow/game_types.h"

#include "camera/camera_follow.h"
#include "camera/camera_movement.h"
#include "camera/camera_offset.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_environment.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "flow/app_manager.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/levels_container.h"
#include "input/input_manager.h"
#include "input/input_manager_joystick.h"
#include "input/joystick.h"
#include "player/player_movement.h"
#include "props/destroy_timer.h"
#include "props/unparent_on_awake.h"
#include "ui/ui_element.h"
#include "ui/ui_manager.h"

namespace kb {

void RegisterGameTypes() {
    // The engine's scene and interface components that content files name.
    RegisterTypes<Camera, MeshRenderer, DirectionalLight, RenderEnvironment, ParticleSystem, Canvas, RectTransform, Image,
                  Text, Button, Slider, EventSystem>();
    // Scene files depend on this list: before taking a type out, make sure that no scene still
    // names it.
    RegisterTypes<AppManager, GameManager, LevelsContainer, Level, UIElement, UIManager, CameraFollow, CameraOffset,
                  CameraMovement, PlayerMovement, DestroyTimer, UnparentOnAwake, InputManager, InputManagerJoystick,
                  Joystick>();
}

} // namespace kb
