/*
 * Builds a ProjectSettings value from a settings file. Load fetches the text and hands it to Read,
 * which starts from the defaults, parses the YAML and sends each top-level key to its own branch
 * or helper. Faults go through one SettingsContext to the Diagnostics sink, and reading carries on
 * with the next value, so one pass can report several. Layers are read ahead of the other keys
 * because collision pairs are looked up by the names stored then. The lookups at the top serve
 * this reading as well as later callers.
 */
#include "engine/content/project_settings.h"

#include "engine/content/codec_registry.h"
#include "engine/content/scalar_text.h"
#include "engine/content/text_file.h"
#include "engine/content/value_reader.h"
#include "engine/core/behaviour.h"
#include "engine/content/yaml_node.h"

#include <fmt/format.h>

#include <algorithm>

namespace kb {

int ProjectSettings::LayerIndex(std::string_view name) const {
    // Unnamed layers are stored as empty strings, so without this an empty name would match the
    // first of them, layer 1 in the defaults.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layers[static_cast<size_t>(i)] == name) return i;
    return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

// Looks at one side only, which is enough because ReadIgnoredPairs clears both. An index outside 0
// to 31, such as the -1 LayerIndex gives for an unknown name, collides with nothing; the test must
// come before the shift, which is undefined for such counts.
bool ProjectSettings::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (collisionMasks[static_cast<size_t>(a)] >> b) & 1u;
}

namespace {

// Faults of the settings file; settings name no templates or scenes.
class SettingsContext final : public CodecContext {
public:
    SettingsContext(const std::string& file, Diagnostics& out) : file_(file), out_(out) {}
    void Error(const YamlNode& at, std::string message) override { out_.Error(file_, at.Line(), at.Column(), std::move(message)); }
    const Template* FindTemplate(const YamlNode& at, std::string_view) override {
        Error(at, "settings cannot name templates");
        return nullptr;
    }
    // Accepts any name, so a scene name that passes here has not been shown to exist.
    bool CheckScene(const YamlNode&, std::string_view) override { return true; }

private:
    // Both members are references: the file name and the sink must outlive the context, which Read
    // ensures by keeping it as a local.
    const std::string& file_;
    Diagnostics& out_;
};

// Checks one name and stores it only when every test passes; after a fault the layer keeps the
// name it had.
void ReadLayerName(ProjectSettings& s, int index, const YamlNode& value, SettingsContext& ctx) {
    std::string name;
    if (!CodecRegistry::Get().Read(value, name, ctx)) return;
    // The layer may be listed, but only under its present name. DefaultCastMask leaves out bit 2
    // by index, so another name here would be given to a layer that default casts skip.
    if (index == ProjectSettings::kIgnoreRaycastLayer && name != s.layers[ProjectSettings::kIgnoreRaycastLayer]) {
        ctx.Error(value, "layer 2 is \"Ignore Raycast\": the default ray-cast mask leaves it out");
        return;
    }
    if (index == ProjectSettings::kDefaultLayer && name.empty()) {
        ctx.Error(value, "layer 0 needs a name");
        return;
    }
    // An empty name gives -1, so several layers may stay unnamed, and a layer may repeat its own
    // name. The comparison is with the names held at this moment, defaults included, so order
    // matters: the list [World, Default] is accepted because layer 0 has already given up
    // "Default", while a map that names layer 1 "Default" before renaming layer 0 is a fault.
    int other = s.LayerIndex(name);
    if (other >= 0 && other != index) {
        ctx.Error(value, fmt::format("layer name \"{}\" is already layer {}", name, other));
        return;
    }
    s.layers[static_cast<size_t>(index)] = std::move(name);
}

void ReadLayers(ProjectSettings& s, const YamlNode& node, SettingsContext& ctx) {
    if (node.IsSequence()) {
        // Too long a list is reported once, and its first 32 names are still read.
        if (node.Size() > ProjectSettings::kLayerCount) ctx.Error(node, "there are 32 layers at most");
        for (size_t i = 0; i < node.Size() && i < ProjectSettings::kLayerCount; ++i)
            ReadLayerName(s, static_cast<int>(i), node[i], ctx);
        return;
    }
    if (!node.IsMap()) {
        ctx.Error(node, "expected layers as a map of index: name, got " + ScalarText::Describe(node));
        return;
    }
    for (size_t i = 0; i < node.Size(); ++i) {
        const YamlNode& key = node.KeyAt(i);
        // ParseInt leaves the index alone when it fails, and its result is tested before the
        // range. It takes a leading plus, so "+8" means layer 8.
        int index = -1;
        if (ScalarText::ParseInt(key.Text(), index) != ScalarText::IntResult::Ok || index < 0 || index >= ProjectSettings::kLayerCount) {
            ctx.Error(key, fmt::format("a layer index is 0 to 31, got \"{}\"", key.Text()));
            continue;
        }
        ReadLayerName(s, index, node.ValueAt(i), ctx);
    }
}

// Looks the text up as a name, never as an index: "8" is found only if some layer is called "8".
// The fault is reported here, so a caller getting -1 just skips the entry.
int ReadLayerRef(const ProjectSettings& s, const YamlNode& node, SettingsContext& ctx) {
    int index = node.IsScalar() ? s.LayerIndex(node.Text()) : -1;
    if (index < 0) ctx.Error(node, "unknown layer " + ScalarText::Describe(node) + " (name it under layers)");
    return index;
}

void ReadIgnoredPairs(ProjectSettings& s, const YamlNode& node, SettingsContext& ctx) {
    if (!node.IsSequence()) {
        ctx.Error(node, "expected a list of layer pairs, got " + ScalarText::Describe(node));
        return;
    }
    for (size_t i = 0; i < node.Size(); ++i) {
        const YamlNode& pair = node[i];
        if (!pair.IsSequence() || pair.Size() != 2) {
            ctx.Error(pair, "expected a pair of layer names [a, b], got " + ScalarText::Describe(pair));
            continue;
        }
        // Both names are looked up before either result is tested, so a pair with two unknown
        // names yields two faults at once.
        int a = ReadLayerRef(s, pair[0], ctx), b = ReadLayerRef(s, pair[1], ctx);
        if (a < 0 || b < 0) continue;
        // Both masks must change to stay symmetric. For layers 8 and 9 this clears bit 9 of mask 8
        // and bit 8 of mask 9. A pair naming one layer twice stops that layer colliding with
        // itself, and a repeated pair changes nothing.
        s.collisionMasks[static_cast<size_t>(a)] &= ~(1u << b);
        s.collisionMasks[static_cast<size_t>(b)] &= ~(1u << a);
    }
}

// Adds to the list that already holds "Untagged". A faulty entry is skipped and the rest are still
// read; a tag listed twice is kept once. Case counts, so "Player" and "player" are two tags.
void ReadTags(ProjectSettings& s, const YamlNode& node, SettingsContext& ctx) {
    if (!node.IsSequence()) {
        ctx.Error(node, "expected a list of tags, got " + ScalarText::Describe(node));
        return;
    }
    for (size_t i = 0; i < node.Size(); ++i) {
        const YamlNode& t = node[i];
        if (!t.IsScalar() || t.Text().empty()) {
            ctx.Error(t, "expected a tag name, got " + ScalarText::Describe(t));
        } else if (t.Text() == ProjectSettings::kUntagged) {
            continue; // always there; listing it is harmless
        } else if (s.HasTag(t.Text())) {
            ctx.Error(t, fmt::format("tag \"{}\" is listed twice", t.Text()));
        } else {
            s.tags.push_back(t.Text());
        }
    }
}

void ReadEffects(ProjectSettings& s, const YamlNode& node, SettingsContext& ctx) {
    if (!node.IsMap()) {
        ctx.Error(node, "expected a map of effect switches, got " + ScalarText::Describe(node));
        return;
    }
    for (size_t i = 0; i < node.Size(); ++i) {
        const std::string& name = node.KeyAt(i).Text();
        const int index = EffectSwitches::IndexOf(name);
        if (index < 0) {
            // DidYouMean takes a vector of strings, so the names are copied into one, but only on
            // this fault path.
            const std::vector<std::string> names(EffectSwitches::kNames.begin(), EffectSwitches::kNames.end());
            ctx.Error(node.KeyAt(i), fmt::format("unknown effect \"{}\"{}", name, ScalarText::DidYouMean(name, names)));
            continue;
        }
        // A switch changes only when its value reads properly; effects that are not listed keep
        // their defaults.
        bool on = true;
        if (CodecRegistry::Get().Read(node.ValueAt(i), on, ctx)) s.effects.on[static_cast<size_t>(index)] = on;
    }
}

} // namespace

ProjectSettings ProjectSettings::Read(std::string_view text, const std::string& file, Diagnostics& out) {
    ProjectSettings s;
    SettingsContext ctx(file, out);
    std::optional<YamlNode> root = YamlNode::Parse(text, file, out);
    // An empty file is no fault here and simply gives the defaults.
    if (!root || root->IsNull()) return s;
    if (!root->IsMap()) {
        ctx.Error(*root, "expected the settings as a map, got " + ScalarText::Describe(*root));
        return s;
    }
    const CodecRegistry& codecs = CodecRegistry::Get();
    // Layers first: the collision pairs name them.
    if (const YamlNode* layers = root->Find("layers")) ReadLayers(s, *layers, ctx);
    for (size_t i = 0; i < root->Size(); ++i) {
        const YamlNode& key = root->KeyAt(i);
        const YamlNode& value = root->ValueAt(i);
        const std::string& k = key.Text();
        // Already handled above; without this branch the key would be reported as unknown.
        if (k == "layers") {
            continue;
        } else if (k == "ignoreCollisions") {
            ReadIgnoredPairs(s, value, ctx);
        } else if (k == "tags") {
            ReadTags(s, value, ctx);
        } else if (k == "fixedStep") {
            // Read into a copy so that a value outside the limits never reaches the settings. Both
            // limits are themselves allowed.
            float step = s.fixedStep;
            if (codecs.Read(value, step, ctx)) {
                if (step >= ProjectSettings::kMinFixedStep && step <= ProjectSettings::kMaxFixedStep) s.fixedStep = step;
                else ctx.Error(value, fmt::format("the fixed step must be from {} to {} seconds",
                                                  ProjectSettings::kMinFixedStep, ProjectSettings::kMaxFixedStep));
            }
        } else if (k == "gravity") {
            // The copy keeps a vector that fails partway, or has a component beyond the limit,
            // from replacing the default.
            Vec3 g = s.gravity;
            if (ValueReader(codecs, ctx, nullptr).Read(OpsOf<Vec3>(), &g, value, ValueRange{-kMaxGravity, kMaxGravity}))
                s.gravity = g;
        } else if (k == "solverIterations") {
            int n = s.solverIterations;
            if (codecs.Read(value, n, ctx)) {
                if (n >= 1 && n <= ProjectSettings::kMaxSolverIterations) s.solverIterations = n;
                else ctx.Error(value, fmt::format("solver iterations must be from 1 to {}",
                                                  ProjectSettings::kMaxSolverIterations));
            }
        } else if (k == "queriesHitTriggers") {
            codecs.Read(value, s.queriesHitTriggers, ctx);
        } else if (k == "startScene") {
            codecs.Read(value, s.startScene, ctx);
        } else if (k == "effects") {
            ReadEffects(s, value, ctx);
        } else {
            // Used for suggestions only, so a new branch above needs its key added here too, or a
            // misspelling of it gets no hint.
            static const std::vector<std::string> kKeys = {"layers", "ignoreCollisions", "tags", "fixedStep", "gravity",
                                                           "solverIterations", "queriesHitTriggers", "startScene", "effects"};
            ctx.Error(key, fmt::format("unknown settings key \"{}\"{}", k, ScalarText::DidYouMean(k, kKeys)));
        }
    }
    return s;
}

// Either failure to get the text is reported against the path alone, with no line, and returns
// plain defaults. Callers must look at the diagnostics to tell this from a file that sets nothing.
ProjectSettings ProjectSettings::Load(const std::filesystem::path& path, Diagnostics& out) {
    if (std::optional<std::string> fault = FileFault(path)) {
        out.Error(path.string(), "the settings file " + *fault);
        return {};
    }
    std::optional<std::string> text = ReadTextFile(path);
    if (!text) {
        out.Error(path.string(), "cannot read the settings file");
        return {};
    }
    return Read(*text, path.string(), out);
}

} // namespace kb
