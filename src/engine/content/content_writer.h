#pragma once
// Writes scene objects back out as a scene or template file that loads to
// the same objects: names, tags, layers, active flags, local transforms,
// components with their fields and enabled flags, children.
//
// Nested templates are written out in full (a copy does not remember which
// template it came from). Objects that something refers to get an id made
// from their name; a reference to an object outside what is written is
// left empty, with a warning in the log. Fields still at their default are
// left out unless SetWriteDefaults(true) (dumps).
#include "engine/content/codec_registry.h"
#include "engine/content/value_writer.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kb {

class Behaviour;
class Scene;
class SceneObject;
class TypeInfo;
struct ProjectSettings;

class ContentWriter final : private ValueWriter::RefNamer {
public:
    /// With settings, layers are written by name.
    explicit ContentWriter(const ProjectSettings* settings = nullptr, const CodecRegistry& codecs = CodecRegistry::Get());
    ~ContentWriter() override;

    void SetWriteDefaults(bool all) { writeDefaults_ = all; }

    /// A scene file whose objects are these roots.
    std::string SceneText(std::span<const SceneObject* const> roots);
    /// A scene file of a live scene's root objects, in creation order.
    std::string SceneText(const Scene& scene);
    /// A template file of `root` and everything under it.
    std::string TemplateText(const SceneObject& root);

    YamlNode SceneNode(std::span<const SceneObject* const> roots);
    YamlNode TemplateNode(const SceneObject& root);

private:
    void Begin(std::span<const SceneObject* const> roots);
    void Gather(const SceneObject& object);
    YamlNode Entry(const SceneObject& object);
    YamlNode Components(const SceneObject& object);
    YamlNode Fields(const Behaviour& behaviour);
    const Behaviour& DefaultOf(const TypeInfo& type);
    YamlNode Name(Handle handle, const ValueOps& ops) override;
    std::string MakeId(const SceneObject& object);

    const ProjectSettings* settings_;
    const CodecRegistry& codecs_;
    ValueWriter values_;
    bool writeDefaults_ = false;
    bool gathering_ = false;

    std::vector<const SceneObject*> order_;          ///< objects written, depth first
    std::unordered_set<const SceneObject*> written_;
    std::unordered_set<const SceneObject*> referenced_;
    std::unordered_map<const SceneObject*, std::string> ids_;
    std::unordered_set<std::string> usedIds_;
    std::map<const TypeInfo*, std::unique_ptr<Behaviour>> defaults_;
    bool warnedOutside_ = false;
};

} // namespace kb
