#pragma once
// Reads object entries of a scene or template file into a stored hierarchy
// (a Template): objects, their transforms and components, nested templates
// with overrides; then resolves references and checks required fields.
//
// An object entry (every key optional):
//
//   id: bulb                # names the object for references in this file
//                           #   (letters, digits, _ and -; unique per file)
//   name: Bulb              # default: the id, else "Object" (a nested
//                           #   template's own name when it nests one)
//   tag: Player             # a tag from settings.yaml; default "Untagged"
//   layer: Ignore Raycast   # a layer name from settings.yaml (or 0..31);
//                           #   default 0
//   active: true            # default true
//   position: [0, 0, 0]     # local, relative to the parent
//   rotation: [0, 0, 0]     # local, Euler degrees (z, then x, then y)
//   scale: [1, 1, 1]        # local
//   components:             # behaviours, in order: TypeName: {field: value}
//     - Blinker: { lamp: "#bulb", period: 0.25 }
//     - Player              # a type with no fields to set
//   children: [ ...entries ]
//   template: warning_light # copy this template here (its file's stem);
//                           #   the keys above then override the copy's root
//   overrides:              # with `template`: changes deeper in the copy,
//     Bulb:                 #   by path of names from the copy's root or by
//       active: false       #   "#id" of the nested template's own file
//       components:
//         - MeshRenderer: { material: blue_glow }
//
// On an object that comes from a template, the n-th `TypeName` in
// `components` changes the n-th existing component of that type; further
// ones are added. A component's fields map may also hold `enabled: false`.
//
// A reference is "#id", "#id/Path/Below", a path of names from the file's
// top ("Arm/Hand"; in a template "." is the root), or nothing for none. A
// reference to a component names the object and takes its first component
// of the field's type; ":n" picks the n-th (from 0): "#lights:1".
#include "engine/content/codec_registry.h"
#include "engine/content/diagnostics.h"
#include "engine/content/value_reader.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kb {

class Behaviour;
class FieldInfo;
class SceneObject;
class Template;
class TemplateLibrary;
class ModelAssets;
struct ProjectSettings;

/// What a file is read against.
struct ReadEnvironment {
    const ProjectSettings* settings = nullptr;  ///< tags and layers; required
    const CodecRegistry* codecs = &CodecRegistry::Get();
    TemplateLibrary* templates = nullptr;       ///< null: no template may be named
    const std::vector<std::string>* scenes = nullptr; ///< sorted; null: scene names are not checked
    const AnimationAssets* animations = nullptr; ///< null: no clip or controller may be named
    const std::vector<std::string>* materials = nullptr; ///< sorted; null: material names are not checked
    const std::vector<std::string>* skyMaterials = nullptr; ///< the SkyGradient ones of `materials`, sorted
    const std::vector<std::string>* meshes = nullptr;    ///< sorted; null: mesh names are not checked
    const ModelAssets* models = nullptr;                 ///< the model files' faults; null: not checked
    const std::filesystem::path* files = nullptr;        ///< the content folder for sprites; null: not checked
    std::set<std::string>* sprites = nullptr;             ///< collects every sprite named; null: not collected
};

class ObjectReader final : public CodecContext, private ValueReader::RefSink {
public:
    ObjectReader(const ReadEnvironment& env, std::string file, Diagnostics& out);
    ~ObjectReader() override;

    /// A template file: one entry, which becomes the root of `into` (a
    /// copy of another template when the entry nests one).
    void ReadTemplate(const YamlNode& entry, Template& into);
    /// A scene file's list of entries, read as children of `container`'s
    /// root; paths in references start at these objects.
    void ReadRoots(const YamlNode& list, Template& container);
    /// Resolves the references and checks required fields. The YAML tree
    /// must live until this returns.
    void Finish();

    /// Ids declared in this file.
    std::unordered_map<std::string, const SceneObject*> Ids() const;

    void Error(const YamlNode& at, std::string message) override;
    const Template* FindTemplate(const YamlNode& at, std::string_view name) override;
    bool CheckScene(const YamlNode& at, std::string_view name) override;
    bool CheckMaterial(const YamlNode& at, std::string_view name) override;
    const AnimationAssets* Animations() override { return env_.animations; }

private:
    struct FieldKey {
        Behaviour* behaviour;
        const FieldInfo* field;
        friend bool operator<(const FieldKey& a, const FieldKey& b) {
            return a.behaviour != b.behaviour ? a.behaviour < b.behaviour : a.field < b.field;
        }
    };
    struct FieldState {
        const YamlNode* node = nullptr; ///< the value last written
        bool faulted = false;
        std::vector<size_t> pending;    ///< indices into pending_
    };
    struct PendingRef {
        FieldKey key;
        std::vector<size_t> path;
        const YamlNode* node;
        const ValueOps* ops;
        bool dropped = false;           ///< the field was written again
    };
    struct IdEntry {
        SceneObject* object;
        const YamlNode* node;
    };

    void ReadEntry(const YamlNode& entry, Template& into, SceneObject* parent);
    const Template* NestedTemplate(const YamlNode& entry);
    void ApplyEntry(SceneObject& object, const YamlNode& entry, Template& into, const Template* nested, bool isOverride);
    void ReadId(SceneObject& object, const YamlNode& value);
    void ReadLayer(SceneObject& object, const YamlNode& value);
    void ReadComponents(SceneObject& object, const YamlNode& list);
    void ReadFields(Behaviour& behaviour, const YamlNode& fields);
    /// Faults for names a text field gives (see NameKind) that the game would not find.
    void CheckNames(const FieldInfo& field, const void* value, const YamlNode& node);
    bool IsSkyMaterial(std::string_view name) const;
    /// The templates a field names carry the behaviour it asks for (see Declaration::Carrying).
    void CheckCarried(const FieldInfo& field, const void* value, const YamlNode& node);
    void CheckName(NameKind kind, const YamlNode& at, const std::string& name);
    /// Faults for method names in `holder` (a struct holding a reference to `target`) it does not declare.
    void CheckMethodNames(const ValueOps& holderOps, const void* holder, const Behaviour& target, const YamlNode& at);
    void ReadOverrides(SceneObject& instance, const YamlNode& map, Template& into, const Template& nested);
    void MarkCopied(const SceneObject& root);
    void OnReference(const YamlNode& node, const ValueOps& ops, const std::vector<size_t>& path) override;

    void Resolve(const PendingRef& ref);
    SceneObject* FindPath(SceneObject& from, std::string_view path);
    void CheckRequired();
    /// Every collider on an object read here, or copied into one, has a
    /// usable scale down its object's tree.
    void CheckColliderScales();

    ReadEnvironment env_;
    std::string file_;
    Diagnostics& out_;
    int faults_ = 0;
    ValueReader values_;

    SceneObject* pathRoot_ = nullptr;
    bool rootIsObject_ = false; ///< "." names pathRoot_ (templates)
    std::unordered_map<std::string, SceneObject*> rootsByName_; ///< first root of each name (scenes)
    bool rootsIndexed_ = false;

    std::unordered_map<std::string, IdEntry> ids_;
    std::unordered_set<const SceneObject*> copied_; ///< objects that came from nested templates
    std::unordered_map<Behaviour*, const YamlNode*> touched_; ///< components written here, for required checks
    std::vector<std::pair<const SceneObject*, const YamlNode*>> entries_; ///< objects read here, by their entries
    std::map<FieldKey, FieldState> fields_;
    std::vector<PendingRef> pending_;
    FieldKey current_{};
};

} // namespace kb
