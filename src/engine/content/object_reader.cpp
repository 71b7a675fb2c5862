/*
 * Turns YAML object entries into a template's or a scene's object tree, in two phases.
 * ReadTemplate or ReadRoots first creates the objects, components and field values, while
 * references are only queued by OnReference. Finish then binds the queue, since a reference may
 * name an object further down the file, and runs the checks that need the complete tree. Faults
 * pass through Error, whose count tells ReadFields whether a field went wrong. The bookkeeping
 * holds pointers to YAML nodes and to objects, so both must stay in place until Finish is done.
 */
#include "engine/content/object_reader.h"

#include "engine/content/model_assets.h"
#include "engine/content/program_names.h"
#include "engine/content/project_settings.h"
#include "engine/content/scalar_text.h"
#include "engine/content/template_library.h"
#include "engine/content/template_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/mesh/mesh_library.h"
#include "engine/renderer/png_file.h"
#include "engine/util/indefinite_article.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <functional>

namespace kb {
namespace {

// Metres from the parent, and the local scale: far beyond any level, short
// of where the physics loses its precision.
constexpr ValueRange kPositionRange{-1e5, 1e5};
// Negative scales are within this range; CheckColliderScales refuses them only where a collider
// would take its shape from them.
constexpr ValueRange kScaleRange{-1e4, 1e4};
// Below this (or negative) on any axis, a collider's object holds no shape.
constexpr float kMinColliderScale = 1e-3f;

// Used only for the suggestions in ApplyEntry's unknown-key fault. The branches there decide what
// is accepted, so a new key has to be added in both places.
const std::vector<std::string>& EntryKeys() {
    static const std::vector<std::string> keys = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                                  "scale", "components", "children", "template", "overrides"};
    return keys;
}

// Beyond this many ids a "did you mean" costs more than it helps.
constexpr size_t kMaxSuggestions = 256;

// Leaves out '#', '/' and ':', which SplitRef treats as separators: an id holding one of them
// could not be found again from a reference.
bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Child indices from `root` down to `object`, or false when it is not below.
bool IndexPath(const SceneObject& root, const SceneObject& object, std::vector<size_t>& path) {
    path.clear();
    // Climbs from the object to the root, so the indices come out deepest first and are reversed
    // below. For the second child of the root's first child it pushes 1, then 0, and returns {0,
    // 1}. The root itself gives an empty path and true.
    for (const Transform* t = &object.GetTransform(); t != &root.GetTransform(); t = t->Parent()) {
        if (!t->Parent()) return false;
        path.push_back(t->SiblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return true;
}

// A reference's text split into where it starts and which component.
struct RefText {
    std::string_view id;   ///< after '#', empty for a path from the top
    std::string_view path; ///< below the id's object (or from the top)
    size_t component = 0;  ///< the n of ":n"
    bool hasIndex = false;
    std::string_view typeName; ///< the T of ":T": the first component of that type
};

// Cuts the component part off the end first, then the id off the front. "#door/hinge:2" gives id
// "door", path "hinge" and component 2; "Level/Lamp:Light" gives path "Level/Lamp" and type name
// "Light". A colon followed by anything else stays part of the path. The results are views into
// `text`, which must outlive them.
RefText SplitRef(std::string_view text) {
    RefText r;
    size_t colon = text.rfind(':');
    if (colon != std::string_view::npos && colon + 1 < text.size() &&
        std::all_of(text.begin() + static_cast<std::ptrdiff_t>(colon) + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        text.size() - colon - 1 <= 6) {
        // At most six digits reach this point, so the number stays at or below 999999 and cannot
        // overflow. With seven digits neither branch matches, and the colon stays in the path.
        r.hasIndex = true;
        for (char c : text.substr(colon + 1)) r.component = r.component * 10 + static_cast<size_t>(c - '0');
        text = text.substr(0, colon);
    } else if (colon != std::string_view::npos && colon + 1 < text.size() &&
               std::isalpha(static_cast<unsigned char>(text[colon + 1])) &&
               std::all_of(text.begin() + static_cast<std::ptrdiff_t>(colon) + 1, text.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; })) {
        r.typeName = text.substr(colon + 1);
        text = text.substr(0, colon);
    }
    if (!text.empty() && text[0] == '#') {
        text.remove_prefix(1);
        // Without a slash, find gives npos and the substr below takes the whole rest as the id. A
        // lone "#" leaves both id and path empty, which is why Resolve also looks at the raw text
        // for the '#'.
        size_t slash = text.find('/');
        r.id = text.substr(0, slash);
        r.path = slash == std::string_view::npos ? std::string_view{} : text.substr(slash + 1);
    } else {
        r.path = text;
    }
    return r;
}

} // namespace

// `codecs` is dereferenced here, and `settings` later without a test, so the environment must
// supply both. Name lists such as `materials`, `scenes` or `meshes` may be null, which turns their
// check off.
ObjectReader::ObjectReader(const ReadEnvironment& env, std::string file, Diagnostics& out)
    : env_(env), file_(std::move(file)), out_(out), values_(*env.codecs, *this, this) {}

ObjectReader::~ObjectReader() = default;

// The count matters as much as the message: ReadFields compares it before and after a field to
// learn whether that field faulted. A fault sent straight to `out_` would go unnoticed there.
void ObjectReader::Error(const YamlNode& at, std::string message) {
    ++faults_;
    out_.Error(file_, at.Line(), at.Column(), std::move(message));
}

const Template* ObjectReader::FindTemplate(const YamlNode& at, std::string_view name) {
    if (!env_.templates) {
        Error(at, "templates cannot be named here");
        return nullptr;
    }
    return env_.templates->Reference(at, name, *this);
}

// True also when there is no list to check against. The list must be sorted for the binary search.
// CheckName relies on the result to skip its second test, so that an unknown name gives one fault
// and not two.
bool ObjectReader::CheckMaterial(const YamlNode& at, std::string_view name) {
    if (!env_.materials || std::binary_search(env_.materials->begin(), env_.materials->end(), name)) return true;
    Error(at, fmt::format("unknown material \"{}\"{}", name, ScalarText::DidYouMean(name, *env_.materials)));
    return false;
}

// False both for an ordinary material and when no sky list was given; a caller that must tell
// these apart tests `env_.skyMaterials` itself.
bool ObjectReader::IsSkyMaterial(std::string_view name) const {
    return env_.skyMaterials && std::binary_search(env_.skyMaterials->begin(), env_.skyMaterials->end(), name);
}

// Runs after the field was read without fault, and pairs element i of a list with node[i] so that
// a fault points at the element and not at the whole list. It looks at a string or one level of
// list, not into structs.
void ObjectReader::CheckNames(const FieldInfo& field, const void* value, const YamlNode& node) {
    const ValueOps& ops = field.Ops();
    if (ops.type == typeid(std::string)) {
        CheckName(field.Names(), node, *static_cast<const std::string*>(value));
    } else if (ops.kind == ValueOps::Kind::Array && ops.element()->type == typeid(std::string)) {
        // The list operations take a non-const pointer; nothing is written through it here.
        void* list = const_cast<void*>(value);
        for (size_t i = 0; i < ops.size(list); ++i) CheckName(field.Names(), node[i], *static_cast<const std::string*>(ops.at(list, i)));
    }
}

// Works like CheckNames, for fields that hold templates: a reference that is set must name a
// template carrying what the field asks for. An unset one is passed over here, and CheckRequired
// reports it if the field is required.
void ObjectReader::CheckCarried(const FieldInfo& field, const void* value, const YamlNode& node) {
    if (!env_.templates) return;
    const ValueOps& ops = field.Ops();
    if (ops.type == typeid(TemplateRef)) {
        if (const Template* t = static_cast<const TemplateRef*>(value)->Get()) env_.templates->RequireCarrying(node, *t, field.Carried(), *this);
    } else if (ops.kind == ValueOps::Kind::Array && ops.element()->type == typeid(TemplateRef)) {
        void* list = const_cast<void*>(value);
        for (size_t i = 0; i < ops.size(list); ++i)
            if (const Template* t = static_cast<const TemplateRef*>(ops.at(list, i))->Get())
                env_.templates->RequireCarrying(node[i], *t, field.Carried(), *this);
    }
}

void ObjectReader::CheckName(NameKind kind, const YamlNode& at, const std::string& name) {
    // An empty name is allowed at this point; whether the field may stay empty is for
    // CheckRequired to say.
    if (name.empty()) return; // none
    switch (kind) {
    case NameKind::None:
    case NameKind::Method: return; // checked where the reference is resolved
    case NameKind::Material:
        if (CheckMaterial(at, name) && IsSkyMaterial(name))
            Error(at, fmt::format("material \"{}\" is a SkyGradient material, which draws only as the sky", name));
        return;
    case NameKind::SkyMaterial:
        // Needs the sky list to be present, because IsSkyMaterial answers false without one and
        // would turn down every material.
        if (CheckMaterial(at, name) && env_.skyMaterials && !IsSkyMaterial(name))
            Error(at, fmt::format("material \"{}\" is not a SkyGradient material, which a sky needs", name));
        return;
    case NameKind::Sound:
        // An empty sound list counts as nothing to check against, so any name then passes.
        if (const auto& sounds = ProgramNames::Get().Sounds(); !sounds.empty() && !std::binary_search(sounds.begin(), sounds.end(), name))
            Error(at, fmt::format("unknown sound \"{}\"{}", name, ScalarText::DidYouMean(name, sounds)));
        return;
    case NameKind::Mesh:
        // The name of a model file that failed to load is still in ModelAssets' list, so it passes
        // this search and gets the file's own fault from the branch below, not "unknown mesh".
        if (env_.meshes && !std::binary_search(env_.meshes->begin(), env_.meshes->end(), name))
            Error(at, fmt::format("unknown mesh \"{}\"{}", name, ScalarText::DidYouMean(name, *env_.meshes)));
        else if (std::optional<std::string> fault = env_.models ? env_.models->FaultOf(name) : std::nullopt)
            Error(at, fmt::format("mesh \"{}\": {}", name, *fault));
        return;
    case NameKind::Primitive: {
        const std::vector<std::string>& primitives = MeshLibrary::PrimitiveNames();
        // `env_.meshes` serves only as the switch for mesh checks here. The search goes through
        // the primitives alone, so a model file's name is refused in such a field.
        if (env_.meshes && !std::binary_search(primitives.begin(), primitives.end(), name))
            Error(at, fmt::format("unknown primitive mesh \"{}\"{}", name, ScalarText::DidYouMean(name, primitives)));
        return;
    }
    case NameKind::Sprite: {
        // A sprite is the content's own: a name from outside would read
        // whatever file it names on the player's machine.
        const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
        // Normalising first folds inner steps away: "a/../b.png" becomes "b.png" and passes, while
        // "a/../../b.png" becomes "../b.png" and is caught by its first part. The root name test
        // covers Windows paths such as "C:b.png", which count as relative. The first part exists,
        // as a non-empty path never normalises to an empty one.
        if (!relative.is_relative() || relative.has_root_name() || *relative.begin() == "..") {
            Error(at, fmt::format("sprite \"{}\" lies outside the content folder; name it from the content folder", name));
            return;
        }
        // Collected as written and before the file is looked at, so the set also holds names whose
        // picture is missing or does not decode.
        if (env_.sprites) env_.sprites->insert(name);
        if (!env_.files) return;
        const std::filesystem::path path = *env_.files / relative;
        // Decoded as the game will, so a picture it cannot show fails here.
        std::error_code ec;
        // With the error code overload, a path that cannot be queried counts as no file and does
        // not throw.
        if (!std::filesystem::is_regular_file(path, ec)) Error(at, fmt::format("no PNG image at \"{}\" in the content folder", name));
        else if (std::optional<std::string> fault = PngFault(path.string())) Error(at, fmt::format("sprite \"{}\": {}", name, *fault));
        return;
    }
    }
}

bool ObjectReader::CheckScene(const YamlNode& at, std::string_view name) {
    if (!env_.scenes || std::binary_search(env_.scenes->begin(), env_.scenes->end(), name)) return true;
    Error(at, fmt::format("unknown scene \"{}\"{}", name, ScalarText::DidYouMean(name, *env_.scenes)));
    return false;
}

// Covers the ids given in this file, including those an override gives to a copied object. The ids
// inside a nested template belong to that template and are looked up through IdObject.
std::unordered_map<std::string, const SceneObject*> ObjectReader::Ids() const {
    std::unordered_map<std::string, const SceneObject*> out;
    for (const auto& [id, entry] : ids_) out.emplace(id, entry.object);
    return out;
}

// A null entry is accepted and leaves the root as it was. With a nested template, the copy is made
// first and the entry's own keys are applied over it, so what the entry writes replaces what the
// template held.
void ObjectReader::ReadTemplate(const YamlNode& entry, Template& into) {
    if (!entry.IsNull() && !entry.IsMap()) {
        Error(entry, "expected a template's object entry (a map of name, components, children, ...), got " + ScalarText::Describe(entry));
        return;
    }
    const Template* nested = entry.IsMap() ? NestedTemplate(entry) : nullptr;
    if (nested) {
        into.CopyFrom(nested->Root());
        // Must come before ApplyEntry: ReadComponents consults these marks to decide whether a
        // listed component edits a copied one or adds a new one.
        MarkCopied(into.Root());
    }
    pathRoot_ = &into.Root();
    rootIsObject_ = true;
    if (entry.IsMap()) ApplyEntry(into.Root(), entry, into, nested, false);
    entries_.emplace_back(&into.Root(), &entry);
}

// The container's root only holds the scene's roots and is no object of the scene, hence
// `rootIsObject_` is false: "." is refused as a reference, and FindPath takes the first part of a
// path as a root's name.
void ObjectReader::ReadRoots(const YamlNode& list, Template& container) {
    pathRoot_ = &container.Root();
    rootIsObject_ = false;
    if (list.IsNull()) return;
    if (!list.IsSequence()) {
        Error(list, "expected a list of object entries, got " + ScalarText::Describe(list));
        return;
    }
    for (size_t i = 0; i < list.Size(); ++i) ReadEntry(list[i], container, nullptr);
}

// Null means either that no template was named or that the name was faulty. In both cases the
// callers carry on with a plain object, so the other faults of the entry are still found in the
// same run.
const Template* ObjectReader::NestedTemplate(const YamlNode& entry) {
    const YamlNode* name = entry.Find("template");
    if (!name) return nullptr;
    if (!name->IsScalar() || name->Text().empty()) {
        Error(*name, "expected a template name, got " + ScalarText::Describe(*name));
        return nullptr;
    }
    if (!env_.templates) {
        Error(*name, "templates cannot be nested here");
        return nullptr;
    }
    return env_.templates->Nest(*name, name->Text(), *this);
}

// Marks the whole subtree, since overrides can reach any depth of the copy and must find the
// components there marked as well.
void ObjectReader::MarkCopied(const SceneObject& root) {
    copied_.insert(&root);
    for (const Transform* c : root.GetTransform().Children()) MarkCopied(c->Owner());
}

void ObjectReader::ReadEntry(const YamlNode& entry, Template& into, SceneObject* parent) {
    if (!entry.IsMap()) {
        Error(entry, "expected an object entry (a map of id, name, components, ...), got " + ScalarText::Describe(entry));
        return;
    }
    const Template* nested = NestedTemplate(entry);
    SceneObject* object;
    if (nested) {
        object = &into.AddCopy(nested->Root(), parent);
        MarkCopied(*object);
    } else {
        const YamlNode* id = entry.Find("id");
        // The id doubles as a first name, so an entry with just `id: door` becomes an object named
        // "door". A `name` key replaces it in ApplyEntry.
        object = &into.CreateObject(id && id->IsScalar() && !id->Text().empty() ? id->Text() : "Object", parent);
    }
    ApplyEntry(*object, entry, into, nested, false);
    entries_.emplace_back(object, &entry);
}

// Applies the keys of an entry, or the body of an override, in the order they are written. A value
// that fails to read leaves the object's present one standing, be it the default or the
// template's. `nested` is the template this entry copied, if any; `isOverride` bars the keys that
// make sense only where an object is created.
void ObjectReader::ApplyEntry(SceneObject& object, const YamlNode& entry, Template& into, const Template* nested, bool isOverride) {
    const CodecRegistry& codecs = *env_.codecs;
    Transform& t = object.GetTransform();
    for (size_t i = 0; i < entry.Size(); ++i) {
        const YamlNode& keyNode = entry.KeyAt(i);
        const YamlNode& value = entry.ValueAt(i);
        const std::string& key = keyNode.Text();
        if (key == "id") {
            ReadId(object, value);
        } else if (key == "name") {
            std::string name;
            if (codecs.Read(value, name, *this)) object.SetName(std::move(name));
        } else if (key == "tag") {
            std::string tag;
            if (!codecs.Read(value, tag, *this)) continue;
            // An empty tag stands for the untagged one, which must then pass the same HasTag test
            // as a written tag.
            if (tag.empty()) tag = ProjectSettings::kUntagged;
            if (env_.settings->HasTag(tag)) object.SetTag(std::move(tag));
            else Error(value, fmt::format("unknown tag \"{}\" (tags are listed in settings.yaml){}", tag, ScalarText::DidYouMean(tag, env_.settings->tags)));
        } else if (key == "layer") {
            ReadLayer(object, value);
        } else if (key == "active") {
            bool active = true;
            if (codecs.Read(value, active, *this)) object.SetActive(active);
        } else if (key == "position") {
            Vec3 p;
            if (values_.Read(OpsOf<Vec3>(), &p, value, kPositionRange)) t.SetLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            if (codecs.Read(value, q, *this)) t.SetLocalRotation(q);
        } else if (key == "scale") {
            Vec3 s;
            if (values_.Read(OpsOf<Vec3>(), &s, value, kScaleRange)) t.SetLocalScale(s);
        } else if (key == "components") {
            ReadComponents(object, value);
        } else if (key == "children") {
            if (value.IsNull()) continue;
            if (!value.IsSequence()) {
                Error(value, "expected a list of object entries, got " + ScalarText::Describe(value));
                continue;
            }
            // For an override, `object` is part of the copied template, so this hangs new objects
            // below it in the instance.
            for (size_t c = 0; c < value.Size(); ++c) ReadEntry(value[c], into, &object);
        } else if (key == "template") {
            // In an ordinary entry nothing is left to do, as the caller resolved the template
            // before the object was made.
            if (isOverride) Error(keyNode, "an override cannot nest a template; add it under children");
        } else if (key == "overrides") {
            // The test looks for the key and not at `nested`: when the template was named but
            // could not be had, its fault is already reported and the overrides are passed over in
            // silence.
            if (isOverride || !entry.Find("template")) Error(keyNode, "overrides belong to an entry that nests a template");
            else if (nested) ReadOverrides(object, value, into, *nested);
        } else {
            Error(keyNode, fmt::format("unknown key \"{}\" in an object entry{}", key, ScalarText::DidYouMean(key, EntryKeys())));
        }
    }
}

void ObjectReader::ReadId(SceneObject& object, const YamlNode& value) {
    if (!value.IsScalar() || value.Text().empty() || !std::all_of(value.Text().begin(), value.Text().end(), IsIdChar)) {
        Error(value, "an id is letters, digits, _ and -, got " + ScalarText::Describe(value));
        return;
    }
    // The first object to use an id keeps it; a later one is reported with the line of the first,
    // and references go on meaning the first.
    auto [it, added] = ids_.try_emplace(value.Text(), IdEntry{&object, &value});
    if (!added) Error(value, fmt::format("duplicate id \"{}\" (first at line {})", value.Text(), it->second.node->Line()));
}

// Takes a layer's name or its number, the name first: a layer that is itself called "3" wins over
// index 3.
void ObjectReader::ReadLayer(SceneObject& object, const YamlNode& value) {
    if (value.IsScalar()) {
        int index = env_.settings->LayerIndex(value.Text());
        // ParseInt writes into `index`, so the tests after it see the parsed number. An unnamed
        // layer given as "3" ends with 3 and is set below; "-2", or a number of kLayerCount or
        // more, is turned back to -1 and reported.
        if (index < 0 && ScalarText::ParseInt(value.Text(), index) == ScalarText::IntResult::Ok && (index < 0 || index >= ProjectSettings::kLayerCount))
            index = -1;
        if (index >= 0) {
            object.SetLayer(index);
            return;
        }
    }
    std::vector<std::string> names;
    // Layers without a name are left out, as an empty text is no useful suggestion.
    for (const std::string& n : env_.settings->layers)
        if (!n.empty()) names.push_back(n);
    std::string hint = value.IsScalar() ? ScalarText::DidYouMean(value.Text(), names) : std::string();
    Error(value, fmt::format("unknown layer {} (layers are named in settings.yaml){}", ScalarText::Describe(value), hint));
}

void ObjectReader::ReadComponents(SceneObject& object, const YamlNode& list) {
    if (list.IsNull()) return;
    if (!list.IsSequence()) {
        Error(list, "expected a list of components (- TypeName: {fields}), got " + ScalarText::Describe(list));
        return;
    }
    const bool fromTemplate = copied_.count(&object) > 0;
    // Counts how often this list has named each type. It starts afresh with every list, so an
    // override's list begins again at the first component of a type.
    std::unordered_map<const TypeInfo*, size_t> seen;
    for (size_t i = 0; i < list.Size(); ++i) {
        const YamlNode& item = list[i];
        const YamlNode* typeNode = &item;
        const YamlNode* fields = nullptr;
        // `- Type: {fields}` is a map of exactly one key; `- Type` alone is a scalar and adds the
        // component without fields. A map with more keys is refused, since it would be unclear
        // which one is the type.
        if (item.IsMap() && item.Size() == 1) {
            typeNode = &item.KeyAt(0);
            fields = &item.ValueAt(0);
        } else if (!item.IsScalar()) {
            Error(item, "a component is written - TypeName: {field: value}, got " + ScalarText::Describe(item));
            continue;
        }
        const std::string& typeName = typeNode->Text();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type) {
            std::vector<std::string> names;
            for (const auto& t : TypeRegistry::Get().All()) names.push_back(t->name);
            Error(*typeNode, fmt::format("unknown component type \"{}\"{}", typeName, ScalarText::DidYouMean(typeName, names)));
            continue;
        }
        if (!type->create) {
            Error(*typeNode, fmt::format("component type \"{}\" is abstract and cannot be added", typeName));
            continue;
        }
        Behaviour* behaviour = nullptr;
        if (fromTemplate) {
            // The n-th mention of a type edits the n-th component of exactly that type. If the
            // template's object has one Light and the list names Light twice, the first item has
            // `wanted` 0 and edits it; the second has 1, finds no match and adds another.
            size_t wanted = seen[type]++;
            for (const auto& b : object.Behaviours())
                if (&b->Type() == type && wanted-- == 0) {
                    behaviour = b.get();
                    break;
                }
        }
        if (!behaviour) behaviour = object.AddBehaviour(*type);
        if (!behaviour) continue;
        // Keeps the first place that named the component, for faults about fields nobody wrote.
        // CheckRequired visits just the components noted here, so a copied one the file never
        // lists is not checked again.
        touched_.try_emplace(behaviour, typeNode);
        if (fields) ReadFields(*behaviour, *fields);
    }
}

void ObjectReader::ReadFields(Behaviour& behaviour, const YamlNode& fields) {
    const TypeInfo& type = behaviour.Type();
    if (fields.IsNull()) return;
    if (!fields.IsMap()) {
        Error(fields, fmt::format("expected the fields of {} as a map, got {}", type.name, ScalarText::Describe(fields)));
        return;
    }
    for (size_t i = 0; i < fields.Size(); ++i) {
        const YamlNode& keyNode = fields.KeyAt(i);
        const YamlNode& value = fields.ValueAt(i);
        // Handled before the lookup because it is the behaviour's own switch and not one of its
        // type's fields; a field registered under this name could not be reached.
        if (keyNode.Text() == "enabled") {
            bool enabled = true;
            if (env_.codecs->Read(value, enabled, *this)) behaviour.SetEnabled(enabled);
            continue;
        }
        const FieldInfo* field = type.FindField(keyNode.Text());
        if (!field) {
            std::vector<std::string> names = {"enabled"};
            for (const auto& f : type.fields) names.push_back(f->Name());
            Error(keyNode, fmt::format("{} has no field \"{}\"{}", type.name, keyNode.Text(), ScalarText::DidYouMean(keyNode.Text(), names)));
            continue;
        }
        // A second write of a field replaces the first, references included.
        current_ = {&behaviour, field};
        // `current_` has to be set before the value is read, because OnReference files the
        // references it meets under it.
        FieldState& state = fields_[current_];
        // Marked and not erased, as the other fields hold indices into `pending_` that would
        // shift. This happens, for instance, when an entry's components and its overrides both
        // write the same field.
        for (size_t p : state.pending) pending_[p].dropped = true;
        state.pending.clear();
        state.node = &value;
        const int before = faults_;
        if (values_.Read(field->Ops(), field->Address(behaviour), value, field->Range())) {
            // The checks below run only on a value that was read whole. References in it are not
            // yet bound to this file's objects, so a Validate function cannot rely on where they
            // point.
            if (field->Names() != NameKind::None) CheckNames(*field, field->Address(behaviour), value);
            if (field->Carried().type != typeid(void)) CheckCarried(*field, field->Address(behaviour), value);
            if (field->Validate())
                if (std::optional<std::string> fault = field->Validate()(field->Address(behaviour))) Error(value, *fault);
        }
        // Lets CheckRequired stay quiet about a field that has already been reported.
        state.faulted = faults_ != before;
    }
}

// A key is either a path of names below the instance, or "#id" with an optional path, where the id
// is one given inside the template's own file. Each body is applied by ApplyEntry as if it were an
// entry for the object found.
void ObjectReader::ReadOverrides(SceneObject& instance, const YamlNode& map, Template& into, const Template& nested) {
    if (map.IsNull()) return;
    if (!map.IsMap()) {
        Error(map, "expected overrides as a map of path: {changes}, got " + ScalarText::Describe(map));
        return;
    }
    for (size_t i = 0; i < map.Size(); ++i) {
        const YamlNode& keyNode = map.KeyAt(i);
        const YamlNode& body = map.ValueAt(i);
        const std::string& key = keyNode.Text();
        SceneObject* target = nullptr;
        if (!key.empty() && key[0] == '#') {
            RefText ref = SplitRef(key);
            std::vector<size_t> path;
            const SceneObject* inNested = env_.templates->IdObject(nested, ref.id);
            // The id leads to an object in the template, not in the copy, so its place is carried
            // over as child indices: {0, 1} means the second child of the instance's first child.
            // Unlike names, indices still fit after an override has renamed an object. This relies
            // on the copy keeping the template's child order.
            if (inNested && IndexPath(nested.Root(), *inNested, path)) {
                target = &instance;
                for (size_t index : path) {
                    const Transform& at = target->GetTransform();
                    target = index < at.ChildCount() ? &at.Child(index).Owner() : nullptr;
                    if (!target) break;
                }
                if (target && !ref.path.empty()) target = FindPath(*target, ref.path);
            }
        } else {
            target = FindPath(instance, key);
        }
        if (!target) {
            Error(keyNode, fmt::format("template \"{}\" has no object \"{}\"", nested.Name(), key));
            continue;
        }
        if (!body.IsMap()) {
            Error(body, "expected the changes as a map (the keys of an object entry), got " + ScalarText::Describe(body));
            continue;
        }
        // Passes no template and sets the override flag, so a body can hold neither `template` nor
        // `overrides` of its own.
        ApplyEntry(*target, body, into, nullptr, true);
    }
}

// Stores the way to the slot as indices and not its address, which could go stale when a list
// around it grows while being read. Resolve walks the way again.
void ObjectReader::OnReference(const YamlNode& node, const ValueOps& ops, const std::vector<size_t>& path) {
    // The size before the push is the index the new entry gets, so this line has to come first.
    fields_[current_].pending.push_back(pending_.size());
    pending_.push_back({current_, path, &node, &ops});
}

// Call once, after all entries are read. References are bound before the required fields are
// checked, because an unbound one would still look empty; those that fail are marked faulted and
// not reported a second time.
void ObjectReader::Finish() {
    for (const PendingRef& ref : pending_)
        if (!ref.dropped) Resolve(ref);
    CheckRequired();
    CheckColliderScales();
}

SceneObject* ObjectReader::FindPath(SceneObject& from, std::string_view path) {
    // Any start other than a scene's container can search its own subtree directly.
    if (&from != pathRoot_ || rootIsObject_) {
        Transform* t = from.GetTransform().Find(path);
        return t ? &t->Owner() : nullptr;
    }
    // Paths from a scene's top start with a root's name; a scene may have
    // many roots, so they are looked up by name rather than scanned.
    if (!rootsIndexed_) {
        // The index is built once and not updated, so it must not be needed before all roots
        // exist. That holds because ReadOverrides searches from an instance and never from the
        // container, which leaves Finish as the first user. Among roots of the same name the first
        // one wins.
        rootsIndexed_ = true;
        for (const Transform* c : pathRoot_->GetTransform().Children()) rootsByName_.try_emplace(c->Owner().Name(), &c->Owner());
    }
    // "Level/Door/Hinge" looks up the root "Level" and then searches "Door/Hinge" below it;
    // without a slash the root itself is the answer.
    size_t slash = path.find('/');
    auto it = rootsByName_.find(std::string(path.substr(0, slash)));
    if (it == rootsByName_.end()) return nullptr;
    if (slash == std::string_view::npos) return it->second;
    Transform* t = it->second->GetTransform().Find(path.substr(slash + 1));
    return t ? &t->Owner() : nullptr;
}

// Finds the slot to fill, then the object the text names, then the component on it if the field
// wants one. A failure at any step reports one fault at the reference's node and leaves the handle
// unset by this call.
void ObjectReader::Resolve(const PendingRef& ref) {
    const YamlNode& node = *ref.node;
    auto fail = [&](std::string message) {
        Error(node, std::move(message));
        fields_[ref.key].faulted = true;
    };
    // The slot: the field's value, then down through the lists.
    void* slot = ref.key.field->Address(*ref.key.behaviour);
    const ValueOps* ops = &ref.key.field->Ops();
    const void* holder = nullptr; // the struct the reference is a member of, if it is
    const ValueOps* holderOps = nullptr;
    // Each index picks a list element or a struct member, depending on the value reached so far.
    // {2, 0} on a list of structs is the first member of the third element.
    for (size_t index : ref.path) {
        if (ops->kind == ValueOps::Kind::Array && index < ops->size(slot)) {
            slot = ops->at(slot, index);
            ops = ops->element();
            // Cleared, so that `holder` is set at the end only if the last step went into a
            // struct; a plain list element has no method names beside it.
            holder = nullptr;
        } else if (ops->kind == ValueOps::Kind::Struct && index < ops->members()->size()) {
            const StructMember& m = (*ops->members())[index];
            holder = slot;
            holderOps = ops;
            slot = static_cast<char*>(slot) + m.offset;
            ops = m.ops();
        } else {
            // The value does not have the shape the path describes, so there is no slot to bind.
            return;
        }
    }
    // Binds the reference to a behaviour; the holder's method names must be among its methods.
    auto bind = [&](const Behaviour& b) {
        ref.ops->setHandle(slot, b.GetHandle());
        if (holder) CheckMethodNames(*holderOps, holder, b, node);
    };

    RefText text = SplitRef(node.Text());
    SceneObject* object = nullptr;
    // The second test catches texts such as "#" or "#/x", whose id is empty; without it they would
    // be taken for paths from the top.
    if (!text.id.empty() || (!node.Text().empty() && node.Text()[0] == '#')) {
        auto it = ids_.find(std::string(text.id));
        if (it == ids_.end()) {
            std::vector<std::string> names;
            if (ids_.size() <= kMaxSuggestions)
                for (const auto& [id, entry] : ids_) names.push_back(id);
            // Sorted, so that the suggestion does not depend on the order in which `ids_` is
            // walked.
            std::sort(names.begin(), names.end());
            return fail(fmt::format("no object with id \"{}\" in this file{}", text.id, ScalarText::DidYouMean(text.id, names)));
        }
        object = it->second.object;
        if (!text.path.empty()) {
            object = FindPath(*object, text.path);
            if (!object) return fail(fmt::format("no object \"{}\" under #{}", text.path, text.id));
        }
    } else if (text.path == ".") {
        if (!rootIsObject_) return fail("\".\" names a template's root; a scene has none");
        object = pathRoot_;
    } else {
        object = FindPath(*pathRoot_, text.path);
        if (!object) return fail(fmt::format("no object at path \"{}\"", text.path));
    }

    // No target type means that the field refers to an object, and a component part in the text is
    // then a fault.
    const TypeInfo* target = ref.ops->refTarget ? ref.ops->refTarget() : nullptr;
    if (!target) {
        if (text.hasIndex) return fail("\":n\" picks a component, but this field refers to an object");
        if (!text.typeName.empty()) return fail("\":Type\" picks a component, but this field refers to an object");
        ref.ops->setHandle(slot, object->GetHandle());
        return;
    }
    if (!text.typeName.empty()) {
        const TypeInfo* named = TypeRegistry::Get().Find(text.typeName);
        if (!named) return fail(fmt::format("no component type \"{}\"", text.typeName));
        // The component must be both what the text names and what the field accepts. The named
        // type may be a base or a subtype of the field's, and the first component to satisfy both
        // is taken.
        for (const auto& b : object->Behaviours())
            if (named->isInstance(*b) && target->isInstance(*b)) {
                bind(*b);
                return;
            }
        // When both types are the same, the longer message would say that thing twice.
        if (named == target) return fail(fmt::format("object \"{}\" has no {}", object->Name(), named->name));
        return fail(fmt::format("object \"{}\" has no {} that is {}", object->Name(), named->name, WithArticle(target->name)));
    }
    // ":n" counts from 0 over the components that fit the field's type, not over all on the
    // object. "Door:1" is thus the second fitting one, and a text without ":n" takes the first.
    size_t wanted = text.component, found = 0;
    for (const auto& b : object->Behaviours())
        if (target->isInstance(*b) && found++ == wanted) {
            bind(*b);
            return;
        }
    if (found == 0) return fail(fmt::format("object \"{}\" has no {}", object->Name(), target->name));
    // The loop ran to its end, so `found` is the full count. With two fitting components, ":2"
    // reports that the object has 2, not 3.
    fail(fmt::format("object \"{}\" has {} {} component{}, not {}", object->Name(), found, target->name, found == 1 ? "" : "s", wanted + 1));
}

// A struct can hold a reference and, beside it, the name of a method to call on its target. The
// name can be checked only once the target is known, which is why this runs when the reference is
// bound. An empty name passes.
void ObjectReader::CheckMethodNames(const ValueOps& holderOps, const void* holder, const Behaviour& target, const YamlNode& at) {
    for (const StructMember& m : *holderOps.members()) {
        if (m.names != NameKind::Method || m.ops()->type != typeid(std::string)) continue;
        const std::string& method = *reinterpret_cast<const std::string*>(static_cast<const char*>(holder) + m.offset);
        if (method.empty() || target.Type().FindMethod(method)) continue;
        std::vector<std::string> names;
        for (const MethodInfo& info : target.Type().methods) names.push_back(info.name);
        Error(at, fmt::format("{} has no method \"{}\"{}", target.Type().name, method, ScalarText::DidYouMean(method, names)));
    }
}

// Must run on the finished tree, since an object's scale also depends on its parents. A program
// that registers no Collider type has nothing to check.
void ObjectReader::CheckColliderScales() {
    const TypeInfo* collider = TypeRegistry::Get().Find("Collider");
    if (!collider) return;
    // The search below stops at these objects, as each is searched from its own entry. A bad
    // collider is therefore reported once, at the nearest entry above it.
    std::unordered_set<const SceneObject*> written;
    for (const auto& [object, entry] : entries_) written.insert(object);
    // The colliders on an entry's object and on what it copies from a
    // template (down to the next entry of this file): a level scales a block.
    std::function<const Behaviour*(const SceneObject&)> flat = [&](const SceneObject& o) -> const Behaviour* {
        for (const auto& b : o.Behaviours()) {
            if (!collider->isInstance(*b)) continue;
            // The scale down the tree goes into the shape: a flat, mirrored
            // or vanishing one leaves a shape the physics cannot hold.
            const Vec3 s = o.GetTransform().LossyScale();
            // Written as a negated test so that a NaN, which fails any comparison, is caught too.
            // A scale of 0.05 under an unrotated parent of 0.01 gives 0.0005, below the limit,
            // though neither value looks wrong alone.
            if (!(s.x >= kMinColliderScale && s.y >= kMinColliderScale && s.z >= kMinColliderScale)) return b.get();
        }
        for (const Transform* child : o.GetTransform().Children())
            if (!written.contains(&child->Owner()))
                if (const Behaviour* found = flat(child->Owner())) return found;
        return nullptr;
    };
    for (const auto& [object, entry] : entries_) {
        // The first bad collider found stands for the entry, so an entry gives at most one fault
        // here.
        const Behaviour* b = flat(*object);
        if (!b) continue;
        const Vec3 s = b->Owner().GetTransform().LossyScale();
        // Points at the entry's own scale if it has one. Otherwise the scale comes from elsewhere,
        // such as a parent or the template, and the entry as a whole is marked. The entry can be
        // null for a template, hence the map test.
        const YamlNode* scale = entry->IsMap() ? entry->Find("scale") : nullptr;
        Error(scale ? *scale : *entry,
              fmt::format("{} on \"{}\": its scale ({}, {}, {}) holds no shape; a collider needs at least {} on every axis, "
                          "never mirrored",
                          b->Type().name, b->Owner().Name(), s.x, s.y, s.z, kMinColliderScale));
    }
}

// Looks at the values as they ended up, not at what was written: a required field the file leaves
// out passes if the template's copy already fills it.
void ObjectReader::CheckRequired() {
    for (const auto& [behaviour, typeNode] : touched_) {
        for (const auto& field : behaviour->Type().fields) {
            if (!field->IsRequired()) continue;
            // Uses find and not [], as an added entry would make the field look written to the
            // choice of place below.
            auto it = fields_.find(FieldKey{behaviour, field.get()});
            if (it != fields_.end() && it->second.faulted) continue; // already reported
            if (!ValueReader::IsEmpty(*env_.codecs, field->Ops(), field->Address(*behaviour))) continue;
            // A field written but empty is reported at its value; one never written has no place
            // of its own, so the component's type name is marked.
            if (it != fields_.end())
                Error(*it->second.node, fmt::format("{} needs \"{}\" (a required field), given empty", behaviour->Type().name, field->Name()));
            else
                Error(*typeNode, fmt::format("{} needs \"{}\" (a required field)", behaviour->Type().name, field->Name()));
        }
    }
}

} // namespace kb
