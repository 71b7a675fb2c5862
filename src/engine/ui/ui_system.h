#pragma once
// The interface as an engine service: it knows the screen and the pointer,
// keeps the list of canvases, lays out their elements, finds the element
// under a point, builds the frame's draw list and answers `tap <name>`.
//
// Each frame: at frame start every root canvas is fitted to the screen and
// its elements are laid out (so the transforms of UI objects are current
// for the game); the event system (a behaviour) dispatches the pointer in
// its frame update; the draw list is built in the render pass from what
// is there then. A walk visits active objects only, parents before
// children, root canvases by sort order. One UI system serves one scene
// and must not outlive it.
#include "engine/core/scene_system.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Canvas;
class EventSystem;
class Graphic;
class Pointer;
class Scene;
class UiDrawList;

class UiSystem final : public SceneSystem {
public:
    /// Joins `scene` (as its last system) with the given pointer and screen.
    /// Sprite paths are taken relative to `contentDir`.
    UiSystem(Scene& scene, const Pointer& pointer, Vec2 screenSize, std::string contentDir = {});
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The interface system serving `scene`, or null.
    static UiSystem* Of(const Scene& scene);

    Scene& GetScene() const { return scene_; }
    const Pointer& GetPointer() const { return pointer_; }
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size);

    /// Fits the canvases and lays out every element.
    void LayOut();
    /// Replaces `list` with the quads of every active graphic, in drawing order.
    void BuildDrawList(UiDrawList& list);
    /// The object of the topmost raycast-target graphic at the screen point, or null.
    SceneObject* Raycast(Vec2 screenPoint);
    /// Raycast at the pointer, worked out once a frame (and again if the pointer moves).
    SceneObject* PointerHit();
    /// The pointer is over an element that catches it; world input can
    /// ignore presses that the interface takes.
    bool IsPointerOverUi() { return PointerHit() != nullptr; }
    /// The element under the pointer that takes a press (a button, greyed or
    /// not, an interactable slider, or another press, click or drag handler),
    /// found from the hit up the hierarchy; null over plain pictures and
    /// texts and off the interface. World input leaves such presses to the
    /// interface.
    SceneObject* PointerInteractable();
    /// The screen centre of the first active element named `name` on a canvas.
    std::optional<Vec2> FindElementCentre(std::string_view name) const;
    /// The first live event system of the scene, the one that dispatches.
    EventSystem* ActiveEventSystem();

    FontLibrary& Fonts() { return fonts_; }
    SpriteLibrary& Sprites() { return sprites_; }

    /// Canvases join and leave as they are enabled and disabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    struct Element {
        SceneObject* object;
        Graphic* graphic;   ///< the live graphic on the object, or null
        UiGeometry geometry;
    };

    void FrameStart(Scene&) override;
    /// Lays out and lists the elements in drawing order.
    void Walk();
    void Visit(SceneObject& object, const RectTransform::ParentFrame& parent, const glm::mat4& parentToWorld, float pixelsPerUnit, float alpha);

    Scene& scene_;
    const Pointer& pointer_;
    Vec2 screenSize_;
    FontLibrary fonts_;
    SpriteLibrary sprites_;
    std::vector<Ref<Canvas>> canvases_;
    Ref<EventSystem> eventSystem_;
    // Kept between frames so a steady frame allocates nothing.
    std::vector<Canvas*> roots_;
    std::vector<Element> elements_;
    int64_t hitFrame_ = -2;
    Vec2 hitPosition_{0.f};
    Ref<SceneObject> hit_;
};

} // namespace kb
