/*
 * Shows a content error over the scene. The first call builds a canvas holding a panel and a
 * label; later calls find that canvas by name and only replace its text.
 */
#include "session/content_fault_overlay.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kb {

void ShowContentErrors(Scene& scene, const std::string& text) {
    SceneObject* overlay = scene.FindObject(kContentErrorOverlayName);
    if (!overlay) {
        overlay = &scene.CreateObject(kContentErrorOverlayName);
        overlay->AddBehaviour<Canvas>()->sortOrder = 1000;
        RectTransform::Of(*overlay);
        SceneObject& panel = scene.CreateObject("Panel", overlay);
        RectTransform& rect = RectTransform::Of(panel);
        // The anchors span the full width and half the height, so a zero size delta makes the
        // panel fill exactly that half.
        rect.SetAnchors(Vec2(0.f, 0.5f), Vec2(1.f, 1.f));
        rect.SetSizeDelta(Vec2(0.f));
        Image* back = panel.AddBehaviour<Image>();
        back->color = Color(0.35f, 0.02f, 0.02f, 0.9f);
        back->raycastTarget = false; // the game below still takes the pointer
        SceneObject& label = scene.CreateObject("Errors", &panel);
        RectTransform& labelRect = RectTransform::Of(label);
        labelRect.SetAnchors(Vec2(0.f), Vec2(1.f));
        // The size delta adds to the anchored span: the label is 60 units narrower and shorter
        // than the panel.
        labelRect.SetSizeDelta(Vec2(-60.f));
        Text* t = label.AddBehaviour<Text>();
        t->fontSize = 36.f;
        t->alignment = TextAlignment::UpperLeft;
        t->raycastTarget = false;
    }
    if (Text* t = overlay->GetBehaviourInChildren<Text>()) t->text = "Content error (the game runs on the last good content):\n" + text;
}

} // namespace kb
