/*
 * Keeps each template's text by name and turns it into an object tree when first needed, its state
 * going from Unbuilt through Building to Built or Failed. The reader that Build starts gets an
 * environment pointing back at this library, so nesting a template inside another re-enters Build,
 * with building_ as the stack of unfinished ones. Checks against a target that may not be finished
 * are recorded on the entry being built. BuildAll settles them once everything is built: first the
 * missing types, then the failures that spread to whoever names a failed template.
 */
#include "engine/content/template_library.h"

#include "engine/content/scalar_text.h"
#include "engine/content/text_file.h"
#include "engine/content/yaml_folder.h"
#include "engine/content/yaml_node.h"
#include "engine/core/behaviour.h"
#include "engine/core/declaration.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/util/indefinite_article.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace kb {

struct TemplateLibrary::Entry {
    enum class State { Unbuilt, Building, Built, Failed };

    std::string name, file, text;
    // Made empty in Add, before any reading, so its address can be handed out and stored while the
    // contents are still to come.
    std::unique_ptr<Template> tmpl;
    State state = State::Unbuilt;
    // Points into the tree of `tmpl`, so it is good only as long as that template.
    std::unordered_map<std::string, const SceneObject*> ids;
    struct Use {
        Entry* target;
        int line, column;
    };
    std::vector<Use> uses; ///< templates named by field values
    struct Carrying {
        Entry* target;
        CarriedType type;
        int line, column;
    };
    std::vector<Carrying> carrying; ///< named templates that must carry a type, checked once all are built
};

namespace {

// Derived types count too, since isInstance is a dynamic cast. Whether the behaviour is enabled
// plays no part.
bool Carries(const SceneObject& o, const TypeInfo& info) {
    const auto& behaviours = o.Behaviours();
    return std::any_of(behaviours.begin(), behaviours.end(), [&](const auto& b) { return info.isInstance(*b); });
}

// Whether an object of the tree carries `info`; with `activeOnly`, only an
// object that is active with all its parents counts.
bool TreeCarries(const SceneObject& o, const TypeInfo& info, bool activeOnly) {
    // An inactive object rules out its whole subtree, even children that are active themselves.
    if (activeOnly && !o.ActiveSelf()) return false;
    if (Carries(o, info)) return true;
    const auto& children = o.GetTransform().Children();
    return std::any_of(children.begin(), children.end(), [&](const Transform* c) { return TreeCarries(c->Owner(), info, activeOnly); });
}

// What keeps template `name` from serving a field that needs a `carried`:
// no such behaviour where the field needs it, or no behaviour the type holds
// in the template's tree.
std::optional<std::string> NotCarrying(const Template& t, const std::string& name, const CarriedType& carried) {
    const TypeInfo* info = TypeRegistry::Get().Find(carried.type);
    if (!info) return fmt::format("template \"{}\": this field needs an unregistered type", name);
    // With inTree, a type found only on an inactive child does not count. Without it only the root
    // object is looked at, active or not.
    if (carried.inTree ? !TreeCarries(t.Root(), *info, true) : !Carries(t.Root(), *info))
        return fmt::format("template \"{}\" has no {} {}, which this field needs", name, info->name, carried.inTree ? "active in it" : "on its root object");
    for (const TypeInfo::Held& held : info->holds) {
        const TypeInfo* h = TypeRegistry::Get().Find(held.type);
        // A held type that is not registered is passed over, while an unregistered carried type is
        // a fault above.
        if (h && !TreeCarries(t.Root(), *h, !held.mayStartInactive))
            return fmt::format("template \"{}\" holds no {}{}, which {} needs", name, held.mayStartInactive ? "" : "active ", h->name, WithArticle(info->name));
    }
    return std::nullopt;
}

} // namespace

TemplateLibrary::TemplateLibrary(const ProjectSettings& settings, const CodecRegistry& codecs, const std::vector<std::string>* scenes,
                                 const AnimationAssets* animations) {
    env_.settings = &settings;
    env_.codecs = &codecs;
    env_.templates = this;
    env_.scenes = scenes;
    env_.animations = animations;
}

// Defined here because the header only declares Entry, and destroying the map's unique_ptrs needs
// the complete type.
TemplateLibrary::~TemplateLibrary() = default;

// Only stores texts: parsing waits for Build. An unreadable file is reported and skipped, and the
// rest are still added.
void TemplateLibrary::AddDirectory(const std::filesystem::path& dir) {
    for (const auto& path : YamlFilesIn(dir, FolderPresence::Optional, faults_)) {
        std::optional<std::string> text = ReadTextFile(path);
        if (!text) {
            faults_.Error(path.string(), "cannot read the template file");
            continue;
        }
        Add(path.stem().string(), path.string(), std::move(*text));
    }
}

void TemplateLibrary::Add(std::string name, std::string file, std::string text) {
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->file = std::move(file);
    entry->text = std::move(text);
    entry->tmpl = std::make_unique<Template>(name);
    // The key and the entry are both heap objects, so these pointers survive the move of `entry`
    // into the map below.
    byTemplate_[entry->tmpl.get()] = entry.get();
    auto it = entries_.find(name);
    if (it != entries_.end()) {
        // A later template of the same name replaces the earlier one. The old key must go first,
        // because the next line frees the template it points to.
        byTemplate_.erase(it->second->tmpl.get());
        it->second = std::move(entry);
    } else {
        entries_.emplace(std::move(name), std::move(entry));
    }
}

void TemplateLibrary::BuildAll() {
    for (auto& [name, entry] : entries_)
        if (entry->state == Entry::State::Unbuilt) Build(*entry);
    // Has to come before the spreading pass, as it can turn Built templates into Failed ones that
    // others name.
    CheckCarriedTypes();
    FailTemplatesNamingFailedOnes();
}

void TemplateLibrary::RequireCarrying(const YamlNode& at, const Template& t, const CarriedType& carried, CodecContext& ctx) {
    auto it = byTemplate_.find(&t);
    if (it == byTemplate_.end()) return;
    Entry& target = *it->second;
    // Outside a build there is no entry to record the check on, so the target is built now. During
    // a build it is left alone, since fields may name each other in a circle.
    if (target.state == Entry::State::Unbuilt && building_.empty()) Build(target);
    if (target.state == Entry::State::Built) {
        if (std::optional<std::string> fault = NotCarrying(t, target.name, carried)) ctx.Error(at, *fault);
    } else if (target.state != Entry::State::Failed && !building_.empty()) {
        building_.back()->carrying.push_back({&target, carried, at.Line(), at.Column()});
    }
}

// A template naming one that lacks what its field needs fails, as a faulty
// named template makes it fail.
void TemplateLibrary::CheckCarriedTypes() {
    for (auto& [name, entry] : entries_) {
        if (entry->state != Entry::State::Built) continue;
        for (const Entry::Carrying& c : entry->carrying) {
            if (c.target->state != Entry::State::Built) continue;
            const std::optional<std::string> fault = NotCarrying(*c.target->tmpl, c.target->name, c.type);
            if (!fault) continue;
            faults_.Error(entry->file, c.line, c.column, *fault);
            // No break here, so each mismatch in this template is reported, not just the first.
            entry->state = Entry::State::Failed;
        }
    }
}

void TemplateLibrary::Build(Entry& entry) {
    // Set before parsing, so that a nested template leading back here finds Building and reports a
    // loop instead of recursing without end.
    entry.state = Entry::State::Building;
    building_.push_back(&entry);
    // Kept apart from faults_ so that this template's state depends on its own faults. A nested
    // build appends its faults to faults_ itself, ahead of these.
    Diagnostics local;
    std::optional<YamlNode> root = YamlNode::Parse(entry.text, entry.file, local);
    if (root && root->IsNull()) {
        // Most likely a file emptied by mistake: whoever names it would get an empty object.
        local.Error(entry.file, "the template file is empty (a template is a map: name, components, children, ...)");
    } else if (root) {
        ObjectReader reader(env_, entry.file, local);
        reader.ReadTemplate(*root, *entry.tmpl);
        reader.Finish();
        entry.ids = reader.Ids();
    }
    // Covers a syntax fault, which gives no tree, and a duplicate key, which gives a tree that is
    // still refused.
    entry.state = local.Empty() ? Entry::State::Built : Entry::State::Failed;
    faults_.Append(local);
    building_.pop_back();
}

// A field may name a template that failed only after the naming one was
// built (or one that is on a loop); such a template fails too, and so on
// until nothing changes.
void TemplateLibrary::FailTemplatesNamingFailedOnes() {
    // Say a names b, b names c, and c failed. The first pass sees a while b is still Built, then
    // fails b; the second fails a; the third changes nothing and ends the loop. It must end, as
    // states only go from Built to Failed here.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto& [name, entry] : entries_) {
            if (entry->state != Entry::State::Built) continue;
            for (const Entry::Use& use : entry->uses) {
                if (use.target->state != Entry::State::Failed) continue;
                faults_.Error(entry->file, use.line, use.column, fmt::format("template \"{}\" has faults", use.target->name));
                entry->state = Entry::State::Failed;
                changed = true;
                break;
            }
        }
    }
}

// Never builds: a template not built yet gives null just like an unknown name.
const Template* TemplateLibrary::Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second->state == Entry::State::Built ? it->second->tmpl.get() : nullptr;
}

std::vector<std::string> TemplateLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries_) names.push_back(name);
    return names;
}

const Template* TemplateLibrary::Nest(const YamlNode& at, std::string_view name, CodecContext& ctx) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        ctx.Error(at, fmt::format("unknown template \"{}\"{}", name, ScalarText::DidYouMean(name, Names())));
        return nullptr;
    }
    Entry& entry = *it->second;
    if (entry.state == Entry::State::Building) {
        std::string loop;
        // Cuts off the templates that merely lead to the loop. With a, b, c being built and c
        // nesting b, the text reads "b -> c -> b", without a.
        auto from = std::find(building_.begin(), building_.end(), &entry);
        for (auto e = from; e != building_.end(); ++e) loop += (*e)->name + " -> ";
        ctx.Error(at, fmt::format("template \"{}\" includes itself: {}{}", entry.name, loop, entry.name));
        return nullptr;
    }
    if (entry.state == Entry::State::Unbuilt) Build(entry);
    // Checked after Build, which may just have set this state.
    if (entry.state == Entry::State::Failed) {
        ctx.Error(at, fmt::format("template \"{}\" has faults", entry.name));
        return nullptr;
    }
    return entry.tmpl.get();
}

const Template* TemplateLibrary::Reference(const YamlNode& at, std::string_view name, CodecContext& ctx) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        ctx.Error(at, fmt::format("unknown template \"{}\"{}", name, ScalarText::DidYouMean(name, Names())));
        return nullptr;
    }
    Entry& entry = *it->second;
    if (entry.state == Entry::State::Failed) {
        ctx.Error(at, fmt::format("template \"{}\" has faults", entry.name));
        return nullptr;
    }
    // Recorded even when the target is Built, because CheckCarriedTypes may still fail it. The
    // returned template may be empty or half read, so during a build the caller should keep the
    // pointer and not look into the tree.
    if (!building_.empty()) building_.back()->uses.push_back({&entry, at.Line(), at.Column()});
    return entry.tmpl.get();
}

// Ids are filled in at the end of Build, so until then the answer is null.
const SceneObject* TemplateLibrary::IdObject(const Template& t, std::string_view id) const {
    auto it = byTemplate_.find(&t);
    if (it == byTemplate_.end()) return nullptr;
    auto found = it->second->ids.find(std::string(id));
    return found == it->second->ids.end() ? nullptr : found->second;
}

} // namespace kb
