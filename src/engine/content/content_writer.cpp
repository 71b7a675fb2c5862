/*
 * Turns live scene objects into a YAML tree and then into text. Each of the two node builders
 * first runs Begin, which lists the objects to write, finds out which of them are referred to and
 * gives those ids; Entry then walks the same objects again and writes them. Both passes send field
 * values through `values_`, which calls back into Name for object references, and `gathering_`
 * tells Name which pass it is in. The lists and ids belong to one run, so one writer can produce
 * several files in turn.
 */
#include "engine/content/content_writer.h"

#include "engine/content/project_settings.h"
#include "engine/content/yaml_emit.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace kb {

ContentWriter::ContentWriter(const ProjectSettings* settings, const CodecRegistry& codecs)
    : settings_(settings), codecs_(codecs), values_(codecs, *this) {}

ContentWriter::~ContentWriter() = default;

std::string ContentWriter::SceneText(std::span<const SceneObject* const> roots) { return EmitYaml(SceneNode(roots)); }

std::string ContentWriter::SceneText(const Scene& scene) {
    std::vector<const SceneObject*> roots;
    // Roots are the objects without a parent; those waiting to be destroyed are left out here as
    // they are among children.
    for (const auto& o : scene.Objects())
        if (!o->GetTransform().Parent() && !o->IsDestroyPending()) roots.push_back(o.get());
    return SceneText(roots);
}

std::string ContentWriter::TemplateText(const SceneObject& root) { return EmitYaml(TemplateNode(root)); }

YamlNode ContentWriter::SceneNode(std::span<const SceneObject* const> roots) {
    // Has to come before the first Entry, which reads the ids that Begin hands out.
    Begin(roots);
    YamlNode list = YamlNode::MakeSequence();
    for (const SceneObject* r : roots) list.Add(Entry(*r));
    YamlNode file = YamlNode::MakeMap();
    file.Set("objects", std::move(list));
    return file;
}

YamlNode ContentWriter::TemplateNode(const SceneObject& root) {
    const SceneObject* roots[] = {&root};
    Begin(roots);
    return Entry(root);
}

// Finds every object that is referred to, so each gets an id before the
// first reference to it is written.
void ContentWriter::Begin(std::span<const SceneObject* const> roots) {
    // Clears what the last run left behind, so ids start afresh for this file. `defaults_` stays,
    // since it depends on the component types and not on the objects.
    order_.clear();
    written_.clear();
    referenced_.clear();
    ids_.clear();
    usedIds_.clear();
    warnedOutside_ = false;
    for (const SceneObject* r : roots) Gather(*r);
    gathering_ = true;
    // The nodes written here are thrown away. The pass is run for its calls to Name, which note
    // the target of each reference in `referenced_`.
    for (const SceneObject* o : order_)
        for (const auto& b : o->Behaviours())
            for (const auto& f : b->Type().fields) values_.Write(f->Ops(), f->Address(*b));
    gathering_ = false;
    // Going through `order_` and not the unordered `referenced_` gives the same objects the same
    // ids on each run, numbered from the top of the file down.
    for (const SceneObject* o : order_)
        if (referenced_.count(o)) ids_[o] = MakeId(*o);
}

void ContentWriter::Gather(const SceneObject& object) {
    // Leaves out the whole subtree, so a reference to anything in it later counts as one to an
    // object outside the file.
    if (object.IsDestroyPending()) return;
    order_.push_back(&object);
    written_.insert(&object);
    for (const Transform* c : object.GetTransform().Children()) Gather(c->Owner());
}

// Makes an id from the object's name with the characters ObjectReader accepts. "Red Door" becomes
// "Red_Door", a second object of that name "Red_Door_2", and an empty name "object".
std::string ContentWriter::MakeId(const SceneObject& object) {
    std::string base;
    for (char c : object.Name()) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        base += ok ? c : '_';
    }
    if (base.empty()) base = "object";
    std::string id = base;
    // Tries numbers until the insert succeeds, which also steps past an id that another object's
    // own name already produced.
    for (int n = 2; !usedIds_.insert(id).second; ++n) id = base + "_" + std::to_string(n);
    return id;
}

YamlNode ContentWriter::Entry(const SceneObject& object) {
    YamlNode e = YamlNode::MakeMap();
    auto id = ids_.find(&object);
    if (id != ids_.end()) e.Set("id", YamlNode::MakeScalar(id->second));
    e.Set("name", codecs_.Find(typeid(std::string))->Write(&object.Name()));
    if (object.Tag() != ProjectSettings::kUntagged) e.Set("tag", codecs_.Find(typeid(std::string))->Write(&object.Tag()));
    if (object.Layer() != 0) {
        const int layer = object.Layer();
        // A layer without a name, or a writer without settings, falls back to the layer's number,
        // which ObjectReader::ReadLayer also takes.
        const bool named = settings_ && layer >= 0 && layer < ProjectSettings::kLayerCount && !settings_->layers[static_cast<size_t>(layer)].empty();
        e.Set("layer", named ? YamlNode::MakeScalar(settings_->layers[static_cast<size_t>(layer)]) : YamlNode::MakeScalar(std::to_string(layer)));
    }
    if (!object.ActiveSelf()) e.Set("active", YamlNode::MakeScalar("false"));
    const Transform& t = object.GetTransform();
    const Vec3 p = t.LocalPosition(), s = t.LocalScale();
    const Quat q = t.LocalRotation();
    if (p != Vec3(0.f)) e.Set("position", codecs_.Find(typeid(Vec3))->Write(&p));
    if (q != Identity()) e.Set("rotation", codecs_.Find(typeid(Quat))->Write(&q));
    if (s != Vec3(1.f)) e.Set("scale", codecs_.Find(typeid(Vec3))->Write(&s));
    YamlNode components = Components(object);
    if (components.Size() > 0) e.Set("components", std::move(components));
    YamlNode children = YamlNode::MakeSequence();
    for (const Transform* c : t.Children())
        if (!c->Owner().IsDestroyPending()) children.Add(Entry(c->Owner()));
    if (children.Size() > 0) e.Set("children", std::move(children));
    return e;
}

YamlNode ContentWriter::Components(const SceneObject& object) {
    YamlNode list = YamlNode::MakeSequence();
    for (const auto& b : object.Behaviours()) {
        if (!b->Type().create) continue; // cannot be read back (the copier skips them too)
        YamlNode fields = Fields(*b);
        // With nothing to set, the bare type name is enough; ObjectReader::ReadComponents takes
        // both this form and the map of one type to its fields.
        if (fields.Size() == 0) {
            list.Add(YamlNode::MakeScalar(b->Type().name));
            continue;
        }
        YamlNode item = YamlNode::MakeMap();
        item.Set(b->Type().name, std::move(fields));
        list.Add(std::move(item));
    }
    return list;
}

YamlNode ContentWriter::Fields(const Behaviour& behaviour) {
    const TypeInfo& type = behaviour.Type();
    YamlNode fields = YamlNode::MakeMap();
    if (!behaviour.Enabled()) fields.Set("enabled", YamlNode::MakeScalar("false"));
    bool simple = true;
    for (const auto& f : type.fields) {
        YamlNode value = values_.Write(f->Ops(), f->Address(behaviour));
        // Compares the written forms of the value and the default, so no field type needs a
        // comparison of its own here.
        if (!writeDefaults_ && value.SameValue(values_.Write(f->Ops(), f->Address(DefaultOf(type))))) continue;
        simple = simple && (value.IsScalar() || value.IsNull() || (value.IsSequence() && value.Flow()));
        fields.Set(f->Name(), std::move(value));
    }
    // A few plain values read best on the component's own line.
    fields.SetFlow(simple && fields.Size() <= 4);
    return fields;
}

// Keeps one untouched instance per type to compare with. The type must have a `create` function,
// which holds because Components skips the types without one before it calls Fields.
const Behaviour& ContentWriter::DefaultOf(const TypeInfo& type) {
    auto& slot = defaults_[&type];
    if (!slot) slot = type.create();
    return *slot;
}

// Answers `values_` when it meets a reference. An empty node comes back for a dead handle, for a
// target outside the file, and for each reference of the gathering pass, whose result is not used.
YamlNode ContentWriter::Name(Handle handle, const ValueOps& ops) {
    Object* target = ObjectTable::Resolve(handle);
    if (!target) return YamlNode();
    const SceneObject* object = dynamic_cast<const SceneObject*>(target);
    const Behaviour* behaviour = object ? nullptr : dynamic_cast<const Behaviour*>(target);
    if (behaviour) object = &behaviour->Owner();
    if (!object || !written_.count(object)) {
        // The warning waits for the writing pass and is given once per run, however many
        // references lead outside.
        if (!gathering_ && !warnedOutside_) {
            Log::Warning("a reference to an object outside the written objects is left empty");
            warnedOutside_ = true;
        }
        return YamlNode();
    }
    if (gathering_) {
        referenced_.insert(object);
        return YamlNode();
    }
    // The id exists by now, because the gathering pass went through the same fields and recorded
    // this object.
    std::string text = "#" + ids_[object];
    if (behaviour && ops.refTarget) {
        const TypeInfo* wanted = ops.refTarget();
        size_t index = 0;
        // Counts the components before the target that the field could also refer to. The second
        // match on an object with id "Lamp" is written "#Lamp:1"; the first needs no suffix, as
        // ObjectReader takes component 0 when none is given.
        for (const auto& b : object->Behaviours()) {
            if (b.get() == behaviour) break;
            if (wanted->isInstance(*b)) ++index;
        }
        if (index > 0) text += ":" + std::to_string(index);
    }
    return YamlNode::MakeScalar(std::move(text), true);
}

} // namespace kb
