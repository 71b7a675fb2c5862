#pragma once
// Every object template of the content (content/templates/*.yaml), by name
// (the file's stem). The library owns the templates for as long as it
// lives; TemplateRef values and nested copies point at them.
//
// Templates are built on demand in dependency order: nesting a template
// builds it first. A template that nests itself, directly or through
// others, is a fault (and so is every template on that loop). A template
// with faults is never handed out: nesting it or naming it in a field is a
// fault of the file that does so.
#include "engine/content/diagnostics.h"
#include "engine/content/object_reader.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace kb {

class AnimationAssets;
class ModelAssets;
class CodecContext;
class SceneObject;
class Template;
class YamlNode;
struct ProjectSettings;

class TemplateLibrary {
public:
    /// `settings` (and `scenes` and `animations`, when given) must outlive the library.
    explicit TemplateLibrary(const ProjectSettings& settings, const CodecRegistry& codecs = CodecRegistry::Get(),
                             const std::vector<std::string>* scenes = nullptr, const AnimationAssets* animations = nullptr);
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    /// Material and mesh names in templates must be among these (sorted), and
    /// sprites files under `files`; each may be null (not checked) and must
    /// outlive the library. The sprites named go into `sprites` (when not null);
    /// a model file that `models` could not read is a fault where it is named.
    void CheckNamesAgainst(const std::vector<std::string>* materials, const std::vector<std::string>* skyMaterials,
                           const std::vector<std::string>* meshes, const std::filesystem::path* files,
                           std::set<std::string>* sprites = nullptr, const ModelAssets* models = nullptr) {
        env_.materials = materials;
        env_.skyMaterials = skyMaterials;
        env_.meshes = meshes;
        env_.files = files;
        env_.sprites = sprites;
        env_.models = models;
    }
    /// Adds every *.yaml file in `dir` (a missing folder adds nothing).
    void AddDirectory(const std::filesystem::path& dir);
    /// Adds a template from text; `file` is the name used in faults.
    void Add(std::string name, std::string file, std::string text);
    /// Builds every template not built yet. Their faults are in Faults().
    void BuildAll();

    /// A built template without faults, or null.
    const Template* Find(std::string_view name) const;
    /// Every template's name, sorted.
    std::vector<std::string> Names() const;
    /// Faults of every template file built so far (and unreadable files).
    const Diagnostics& Faults() const { return faults_; }

    /// For the object reader: the template `name` to nest at `at`; builds
    /// it if needed. Null, with a fault through `ctx`, when it cannot be.
    const Template* Nest(const YamlNode& at, std::string_view name, CodecContext& ctx);
    /// For the object reader: the template `name` named by a field value.
    /// Fields may name templates that are still being built (a template
    /// may even name itself), so this does not build.
    const Template* Reference(const YamlNode& at, std::string_view name, CodecContext& ctx);
    /// For the object reader: `t`, named at `at`, must carry a behaviour of
    /// the type `carried` names, on its root or in its tree. Checked at once
    /// when `t` is built, else once every template is (a template may name
    /// one still being built).
    void RequireCarrying(const YamlNode& at, const Template& t, const CarriedType& carried, CodecContext& ctx);
    /// The object with this id in `t`'s own file, or null.
    const SceneObject* IdObject(const Template& t, std::string_view id) const;

private:
    struct Entry;
    void Build(Entry& entry);
    void CheckCarriedTypes();
    void FailTemplatesNamingFailedOnes();

    ReadEnvironment env_;
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
    std::map<const Template*, Entry*> byTemplate_;
    std::vector<Entry*> building_; ///< the chain being built, for loop messages
    Diagnostics faults_;
};

} // namespace kb
