/*
 * Loads animation clips and animator controllers from YAML text into two tables keyed by name.
 * AddDirectory finds the files and passes their text to AddClip or AddController, and both go
 * through ReadAsset: parse, decode the members with the codecs, then run the checks for that type.
 * Faults are collected with their position in the file, not thrown, so one load can report many. A
 * file with a fault leaves a null entry under its name, which lookups return just as they do for
 * an unknown name.
 */
#include "engine/content/animation_assets.h"

#include "engine/content/scalar_text.h"
#include "engine/content/text_file.h"
#include "engine/content/value_reader.h"
#include "engine/content/yaml_folder.h"
#include "engine/core/behaviour.h" // OpsOf

#include <fmt/format.h>

#include <algorithm>

namespace kb {
namespace {

// Faults of one clip or controller file; these files name clips only.
class AssetFileContext final : public CodecContext {
public:
    // Keeps references only, so it must not outlive the file name, diagnostics and assets it is
    // given; ReadAsset uses it as a local.
    AssetFileContext(const std::string& file, Diagnostics& out, const AnimationAssets& assets) : file_(file), out_(out), assets_(assets) {}

    void Error(const YamlNode& at, std::string message) override {
        // Counted here as well, because out_ also gathers the faults of other files and cannot
        // tell whether this one failed.
        ++faults;
        out_.Error(file_, at.Line(), at.Column(), std::move(message));
    }
    const Template* FindTemplate(const YamlNode& at, std::string_view) override {
        Error(at, "animation files cannot name templates");
        return nullptr;
    }
    bool CheckScene(const YamlNode& at, std::string_view) override {
        Error(at, "animation files cannot name scenes");
        return false;
    }
    const AnimationAssets* Animations() override { return &assets_; }

    int faults = 0;

private:
    const std::string& file_;
    Diagnostics& out_;
    const AnimationAssets& assets_;
};

// Where a fault about a member goes: its value, else the map it is missing from.
const YamlNode& MemberNode(const YamlNode& map, std::string_view key) {
    const YamlNode* v = map.IsMap() ? map.Find(key) : nullptr;
    return v ? *v : map;
}

// Finds the YAML item behind the decoded element i. If the list is missing, is not a sequence or
// is too short, the fault is placed on the enclosing map, so callers always have a position to
// report.
const YamlNode& ItemNode(const YamlNode& map, std::string_view list, size_t i) {
    const YamlNode& l = MemberNode(map, list);
    return l.IsSequence() && i < l.Size() ? l[i] : map;
}

// `readClean`: no member had a fault (a curve that did not read is empty,
// and saying so again would only repeat the fault).
void CheckClip(const AnimationClip& clip, const YamlNode& root, CodecContext& ctx, bool readClean) {
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (!(clip.length > 0.f)) ctx.Error(MemberNode(root, "length"), "a clip's length must be above 0 seconds");
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const ClipCurve& c = clip.curves[i];
        const YamlNode& at = ItemNode(root, "curves", i);
        // The binding name and the Binding property go together: either one without the other is a
        // fault.
        if (c.property == ClipProperty::Binding && c.binding.empty())
            ctx.Error(MemberNode(at, "property"), "a binding curve needs the registered property's name (binding)");
        else if (c.property != ClipProperty::Binding && !c.binding.empty())
            ctx.Error(MemberNode(at, "binding"), "binding is only for curves of property binding");
        if (readClean && c.curve.Keys().empty()) ctx.Error(MemberNode(at, "curve"), "a curve needs at least one key");
    }
    for (size_t i = 0; i < clip.events.size(); ++i) {
        const ClipEvent& e = clip.events[i];
        const YamlNode& at = ItemNode(root, "events", i);
        // Both ends are allowed: in a 2 second clip an event at 0 or at 2 passes, and one at 2.1
        // is a fault.
        if (e.time < 0.f || e.time > clip.length)
            ctx.Error(MemberNode(at, "time"), fmt::format("an event's time must be within the clip (0 to {} s)", ScalarText::FormatFloat(clip.length)));
        if (e.method.empty()) ctx.Error(MemberNode(at, "method"), "an event needs a method name");
    }
}

// Names of a list of named items; a fault for each empty or repeated one.
template <class T>
std::vector<std::string> UniqueNames(const std::vector<T>& items, const YamlNode& root, std::string_view list, std::string_view what,
                                     CodecContext& ctx) {
    std::vector<std::string> names;
    for (size_t i = 0; i < items.size(); ++i) {
        const YamlNode& at = MemberNode(ItemNode(root, list, i), "name");
        // Compares with the names before it, so of three equal names the second and third are
        // reported and the first is not.
        const std::string& name = items[i].name;
        if (name.empty()) ctx.Error(at, fmt::format("a {} needs a name", what));
        else if (std::find(names.begin(), names.end(), name) != names.end()) ctx.Error(at, fmt::format("{} \"{}\" is already defined", what, name));
        // Empty and repeated names are added too. The result must stay parallel to items, since
        // CheckCondition uses a name's index to find its parameter.
        names.push_back(name);
    }
    return names;
}

void CheckStateName(const std::string& name, const std::vector<std::string>& states, const YamlNode& at, CodecContext& ctx) {
    if (std::find(states.begin(), states.end(), name) == states.end())
        ctx.Error(at, fmt::format("unknown state \"{}\"{}", name, ScalarText::DidYouMean(name, states)));
}

void CheckCondition(const AnimatorCondition& c, const AnimatorController& controller, const std::vector<std::string>& names,
                    const YamlNode& at, CodecContext& ctx) {
    const YamlNode& paramNode = MemberNode(at, "parameter");
    if (c.parameter.empty()) {
        // Returns after the first fault, because without a known parameter there is no kind to
        // compare.
        ctx.Error(paramNode, "a condition needs a parameter");
        return;
    }
    auto it = std::find(names.begin(), names.end(), c.parameter);
    if (it == names.end()) {
        ctx.Error(paramNode, fmt::format("unknown parameter \"{}\"{}", c.parameter, ScalarText::DidYouMean(c.parameter, names)));
        return;
    }
    // The position in names is also the position in controller.parameters. If a name is repeated,
    // the first definition decides.
    const bool isTrigger = controller.parameters[size_t(it - names.begin())].kind == AnimatorParameterKind::Trigger;
    // Either both are triggers or neither is: a trigger tested with kind true is a fault, and so
    // is a bool tested with kind trigger.
    if (isTrigger != (c.kind == AnimatorConditionKind::Trigger))
        ctx.Error(MemberNode(at, "kind"), isTrigger ? fmt::format("parameter \"{}\" is a trigger: test it with kind trigger", c.parameter)
                                                    : fmt::format("parameter \"{}\" is a bool: test it with kind true or false", c.parameter));
}

void CheckController(const AnimatorController& c, const YamlNode& root, CodecContext& ctx, bool) {
    // Both name lists are built before the loop, so a transition may refer to any state or
    // parameter wherever it stands in the file. The unnamed last argument is there only to match
    // the call in ReadAsset.
    const std::vector<std::string> parameters = UniqueNames(c.parameters, root, "parameters", "parameter", ctx);
    const std::vector<std::string> states = UniqueNames(c.states, root, "states", "state", ctx);
    if (c.states.empty()) ctx.Error(MemberNode(root, "states"), "a controller needs at least one state (the first is the entry state)");
    for (size_t i = 0; i < c.transitions.size(); ++i) {
        const AnimatorTransition& t = c.transitions[i];
        const YamlNode& at = ItemNode(root, "transitions", i);
        if (t.to.empty()) ctx.Error(MemberNode(at, "to"), "a transition needs the state it goes to (to)");
        else CheckStateName(t.to, states, MemberNode(at, "to"), ctx);
        // An empty source state is accepted without a fault, while an empty target is not.
        if (!t.from.empty()) CheckStateName(t.from, states, MemberNode(at, "from"), ctx);
        for (size_t j = 0; j < t.conditions.size(); ++j) CheckCondition(t.conditions[j], c, parameters, ItemNode(at, "conditions", j), ctx);
    }
}

// Reads one asset file's members into `out` and checks them; the asset is
// kept only when the file has no fault.
template <class T, class Check>
std::shared_ptr<const T> ReadAsset(const std::string& name, const std::string& file, std::string_view text, const CodecRegistry& codecs,
                                   const AnimationAssets& assets, Diagnostics& faults, Check check) {
    std::optional<YamlNode> root = YamlNode::Parse(text, file, faults);
    if (!root) return nullptr;
    // Text that parses to nothing would otherwise reach the reader as a null root; it gets one
    // plain fault of its own.
    if (root->IsNull()) {
        faults.Error(file, "the file is empty");
        return nullptr;
    }
    AssetFileContext ctx(file, faults, assets);
    auto asset = std::make_shared<T>();
    asset->name = name;
    // A read with faults does not stop here: the checks still run on what was decoded, so bad
    // values and broken rules show up in the same load. readClean lets a check hold back a fault
    // that would only repeat one.
    const bool readClean = ValueReader(codecs, ctx, nullptr).Read(OpsOf<T>(), asset.get(), *root);
    check(*asset, *root, ctx, readClean);
    // Counts the faults of both the reader and the check, as both report through ctx.
    return ctx.faults == 0 ? std::shared_ptr<const T>(std::move(asset)) : nullptr;
}

// Lists names in the table's sorted order, including those whose file failed and whose asset is
// null.
template <class T> std::vector<std::string> NamesOf(const T& table) {
    std::vector<std::string> names;
    for (const auto& [name, asset] : table) names.push_back(name);
    return names;
}

template <class T> std::shared_ptr<const T> FindIn(const std::map<std::string, std::shared_ptr<const T>, std::less<>>& table, std::string_view name) {
    // The transparent comparator std::less<> allows a lookup by string_view without building a
    // string.
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

} // namespace

void AnimationAssets::AddDirectory(const std::filesystem::path& contentDir) {
    // The name is the file name without folder and extension, so clips/run.yaml becomes "run". An
    // unreadable file is reported and skipped, and the loop goes on with the rest.
    for (const std::string path : YamlFilesIn(contentDir / "clips", FolderPresence::Optional, faults_)) {
        if (std::optional<std::string> text = ReadTextFile(path)) AddClip(std::filesystem::path(path).stem().string(), path, *text);
        else faults_.Error(path, "cannot read the clip file");
    }
    for (const std::string path : YamlFilesIn(contentDir / "controllers", FolderPresence::Optional, faults_)) {
        if (std::optional<std::string> text = ReadTextFile(path)) AddController(std::filesystem::path(path).stem().string(), path, *text);
        else faults_.Error(path, "cannot read the controller file");
    }
}

void AnimationAssets::AddClip(const std::string& name, const std::string& file, std::string_view text) {
    // Adding a name again replaces its entry, even with null if the new text has faults. Holders
    // of the earlier shared pointer keep the old clip alive.
    clips_[name] = ReadAsset<AnimationClip>(name, file, text, codecs_, *this, faults_, CheckClip);
}

void AnimationAssets::AddController(const std::string& name, const std::string& file, std::string_view text) {
    // Controllers have a table of their own, so a clip and a controller may share a name.
    controllers_[name] = ReadAsset<AnimatorController>(name, file, text, codecs_, *this, faults_, CheckController);
}

std::shared_ptr<const AnimationClip> AnimationAssets::FindClip(std::string_view name) const { return FindIn(clips_, name); }

std::shared_ptr<const AnimatorController> AnimationAssets::FindController(std::string_view name) const { return FindIn(controllers_, name); }

std::vector<std::string> AnimationAssets::ClipNames() const { return NamesOf(clips_); }

std::vector<std::string> AnimationAssets::ControllerNames() const { return NamesOf(controllers_); }

} // namespace kb
