/*
 * Reads a scene file into a Template whose root merely holds the scene's objects as children, and
 * copies those children into live scenes. Read hands the objects list to an ObjectReader and drops
 * the whole scene if a fault was added on the way. Instantiate passes the stored roots on in a
 * single call.
 */
#include "engine/content/stored_scene.h"

#include "engine/content/scalar_text.h"
#include "engine/core/scene.h"

#include <fmt/format.h>

namespace kb {

StoredScene::StoredScene(std::string name) : objects_(std::move(name)) {}

std::unique_ptr<StoredScene> StoredScene::Read(std::string_view text, std::string name, const std::string& file,
                                               const ReadEnvironment& env, Diagnostics& out) {
    // `out` may already hold faults of other files, so only a rise in the count rejects this
    // scene.
    const size_t before = out.Count();
    std::optional<YamlNode> root = YamlNode::Parse(text, file, out);
    if (!root) return nullptr;
    auto scene = std::make_unique<StoredScene>(std::move(name));
    ObjectReader reader(env, file, out);
    if (root->IsMap()) {
        for (size_t i = 0; i < root->Size(); ++i) {
            const YamlNode& key = root->KeyAt(i);
            if (key.Text() == "objects") reader.ReadRoots(root->ValueAt(i), scene->objects_);
            else reader.Error(key, fmt::format("unknown key \"{}\" in a scene file{}", key.Text(), ScalarText::DidYouMean(key.Text(), {"objects"})));
        }
    } else if (root->IsNull()) {
        out.Error(file, "the scene file is empty (a scene is a map with objects: [...])");
    } else {
        reader.Error(*root, "expected a scene as a map with objects: [...], got " + ScalarText::Describe(*root));
    }
    // Must come before the count is compared, so that faults it adds still reject the scene.
    reader.Finish();
    return out.Count() == before ? std::move(scene) : nullptr;
}

std::vector<const SceneObject*> StoredScene::Roots() const {
    std::vector<const SceneObject*> roots;
    // The pointers lead into objects_, so they are good only while this StoredScene lives.
    for (const Transform* c : objects_.Root().GetTransform().Children()) roots.push_back(&c->Owner());
    return roots;
}

std::vector<SceneObject*> StoredScene::Instantiate(Scene& scene) const { return scene.InstantiateAll(Roots()); }

} // namespace kb
