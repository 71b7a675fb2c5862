/*
 * Reads the materials file into settings, checking each entry against what its shader kind can
 * draw. Load deals with the file itself and hands the text to Read, which parses it and sends each
 * entry through ReadEntry. The shader is settled first, because it supplies the tables of property
 * names, bounds and keywords that the other keys are checked against. Faults are reported through
 * one MaterialContext, whose running count tells Read whether an entry came through without any.
 */
#include "engine/content/material_file.h"

#include "engine/content/codec_registry.h"
#include "engine/content/scalar_text.h"
#include "engine/content/text_file.h"
#include "engine/content/value_reader.h"
#include "engine/content/yaml_node.h"
#include "engine/core/behaviour.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace kb {
namespace {

// Read in both directions: ReadShader goes from name to kind and ShaderName from kind to name. The
// fault message in ReadShader spells the names out again, so a new kind has to be added there too.
constexpr std::array<std::pair<std::string_view, ShaderKind>, 5> kShaders = {{{"Unlit", ShaderKind::Unlit},
                                                                             {"Lit", ShaderKind::Lit},
                                                                             {"SkyGradient", ShaderKind::SkyGradient},
                                                                             {"ParticleAdditive", ShaderKind::ParticleAdditive},
                                                                             {"ParticleAlpha", ShaderKind::ParticleAlpha}}};

// Faults of the materials file; materials name no templates or scenes.
class MaterialContext final : public CodecContext {
public:
    // Keeps references to both arguments, so the file name and the fault list must outlive the
    // context.
    MaterialContext(const std::string& file, Diagnostics& out) : file_(file), out_(out) {}
    void Error(const YamlNode& at, std::string message) override {
        // Counts faults of this context alone; `out_` may already hold faults of other files.
        ++faults_;
        out_.Error(file_, at.Line(), at.Column(), std::move(message));
    }
    const Template* FindTemplate(const YamlNode& at, std::string_view) override {
        Error(at, "materials cannot name templates");
        return nullptr;
    }
    bool CheckScene(const YamlNode& at, std::string_view) override {
        Error(at, "materials cannot name scenes");
        return false;
    }
    int Faults() const { return faults_; }

private:
    const std::string& file_;
    Diagnostics& out_;
    int faults_ = 0;
};

// Leaves `shader` as it was when the name is not known; the caller has to look at the result to
// tell.
bool ReadShader(const YamlNode& node, ShaderKind& shader, MaterialContext& ctx) {
    std::vector<std::string> names;
    for (const auto& [name, kind] : kShaders) {
        if (node.IsScalar() && node.Text() == name) {
            shader = kind;
            return true;
        }
        names.emplace_back(name);
    }
    // A node that is not a scalar has no text to compare, so the suggestion is sought for an empty
    // string.
    const std::string given = node.IsScalar() ? node.Text() : std::string();
    ctx.Error(node, fmt::format("expected a shader kind (Unlit, Lit, SkyGradient, ParticleAdditive, ParticleAlpha), got {}{}",
                                ScalarText::Describe(node), ScalarText::DidYouMean(given, names)));
    return false;
}

std::string_view ShaderName(ShaderKind shader) {
    for (const auto& [name, kind] : kShaders)
        if (kind == shader) return name;
    // Reached for a kind that has no row in the table.
    return {};
}

// The renderer draws to an 8-bit screen with no tone mapping: a channel past
// 1 shows no brighter than 1, and one below 0 makes no sense at all.
constexpr ValueRange kColorRange{0, 1};

// These two overloads let FindRead search a list of plain keywords and a list of property structs
// with the same code.
std::string_view NameOf(std::string_view keyword) { return keyword; }
template <class Property> std::string_view NameOf(const Property& p) { return p.name; }

// The property or keyword of `reads` that `at` names; null, and a fault at
// it, when the shader reads no such name (a misspelt one would be kept and
// never drawn).
template <class Read>
const Read* FindRead(std::span<const Read> reads, const YamlNode& at, std::string_view what, ShaderKind shader, MaterialContext& ctx) {
    // The result points into `reads`, so it lasts as long as the shader's table does.
    const std::string& given = at.Text();
    std::vector<std::string> names;
    for (const Read& r : reads) {
        if (NameOf(r) == given) return &r;
        names.emplace_back(NameOf(r));
    }
    ctx.Error(at, fmt::format("{} materials have no {} \"{}\"{}", ShaderName(shader), what, given, ScalarText::DidYouMean(given, names)));
    return nullptr;
}

// Colours share one fixed range while each float brings its own bounds; the overload is picked by
// the type of the table row.
ValueRange RangeOf(const ShaderReads::ColorProperty&) { return kColorRange; }
ValueRange RangeOf(const ShaderReads::FloatProperty& f) { return {f.min, f.max}; }

// A map of property name to value, each a name the shader reads and read
// with the value type's codec within the property's bounds.
template <class Property, class Read>
void ReadProperties(const YamlNode& node, std::span<const Read> reads, std::vector<Property>& out, std::string_view what, ShaderKind shader,
                    MaterialContext& ctx) {
    if (!node.IsMap()) {
        ctx.Error(node, fmt::format("expected a map of {} properties, got {}", what, ScalarText::Describe(node)));
        return;
    }
    for (size_t i = 0; i < node.Size(); ++i) {
        // An unknown name is reported and skipped, and the loop goes on, so one pass finds the
        // faults of the remaining properties too.
        const Read* read = FindRead(reads, node.KeyAt(i), what, shader, ctx);
        if (!read) continue;
        Property p;
        p.name = node.KeyAt(i).Text();
        // The type of `p.value` selects the codec, which lets one template serve colours and
        // floats. A property whose value is faulty or out of range is not added.
        if (ValueReader(CodecRegistry::Get(), ctx, nullptr).Read(OpsOf<decltype(p.value)>(), &p.value, node.ValueAt(i), RangeOf(*read)))
            out.push_back(std::move(p));
    }
}

void ReadKeywords(const YamlNode& node, std::span<const std::string_view> reads, std::vector<std::string>& out, ShaderKind shader,
                  MaterialContext& ctx) {
    if (!node.IsSequence()) {
        ctx.Error(node, "expected a list of keywords, got " + ScalarText::Describe(node));
        return;
    }
    for (size_t i = 0; i < node.Size(); ++i) {
        const YamlNode& k = node[i];
        // The empty text is caught here, before FindRead would report it as an unknown keyword.
        if (!k.IsScalar() || k.Text().empty()) ctx.Error(k, "expected a keyword, got " + ScalarText::Describe(k));
        else if (FindRead(reads, k, "keyword", shader, ctx)) out.push_back(k.Text());
    }
}

void ReadEntry(const YamlNode& body, MaterialSettings& m, MaterialContext& ctx) {
    static const std::vector<std::string> kKeys = {"shader", "colors", "floats", "keywords", "renderQueue"};
    if (body.IsNull()) return; // a name alone: a Lit material with its defaults
    if (!body.IsMap()) {
        ctx.Error(body, "expected the material as a map, got " + ScalarText::Describe(body));
        return;
    }
    // The shader, wherever it stands in the entry, decides which properties
    // the entry may set; with a faulty one they are not read.
    const YamlNode* shaderNode = body.Find("shader");
    // Without a shader key the entry keeps the kind that MaterialSettings starts with. After a
    // misspelt one `m.shader` still holds that kind, and checking the properties against it would
    // add faults that have nothing to do with the real mistake.
    const bool shaderKnown = !shaderNode || ReadShader(*shaderNode, m.shader, ctx);
    const ShaderReads& reads = ShaderReadsOf(m.shader);
    for (size_t i = 0; i < body.Size(); ++i) {
        const YamlNode& key = body.KeyAt(i);
        const YamlNode& value = body.ValueAt(i);
        const std::string& k = key.Text();
        if (k == "shader") continue; // read above
        if (k == "colors") {
            if (shaderKnown) ReadProperties(value, reads.colors, m.colors, "colour", m.shader, ctx);
        } else if (k == "floats") {
            if (shaderKnown) ReadProperties(value, reads.floats, m.floats, "float", m.shader, ctx);
        } else if (k == "keywords") {
            if (shaderKnown) ReadKeywords(value, reads.keywords, m.keywords, m.shader, ctx);
        } else if (k == "renderQueue") {
            // Read into a local first, so a negative number is reported without reaching the
            // settings.
            int queue = m.renderQueue;
            if (CodecRegistry::Get().Read(value, queue, ctx)) {
                if (queue >= 0) m.renderQueue = queue;
                else ctx.Error(value, "the render queue must be 0 or more");
            }
        } else {
            // An unknown key is reported at the key and not at its value, and the other keys are
            // still read.
            ctx.Error(key, fmt::format("unknown material key \"{}\"{}", k, ScalarText::DidYouMean(k, kKeys)));
        }
    }
}

} // namespace

// Goes through the file entry by entry; a fault in one does not stop the next from being read. An
// empty file gives an empty list and no fault.
std::vector<MaterialSettings> MaterialFile::Read(std::string_view text, const std::string& file, Diagnostics& out,
                                                 std::vector<MaterialSettings>* faulted) {
    std::vector<MaterialSettings> materials;
    MaterialContext ctx(file, out);
    std::optional<YamlNode> root = YamlNode::Parse(text, file, out);
    if (!root || root->IsNull()) return materials;
    if (!root->IsMap()) {
        ctx.Error(*root, "expected the materials as a map of name to material, got " + ScalarText::Describe(*root));
        return materials;
    }
    for (size_t i = 0; i < root->Size(); ++i) {
        const YamlNode& key = root->KeyAt(i);
        if (!key.IsScalar() || key.Text().empty()) {
            ctx.Error(key, "expected a material name, got " + ScalarText::Describe(key));
            continue;
        }
        MaterialSettings m;
        m.name = key.Text();
        // The count before the entry is compared with the count after it. If two faults raise it
        // from 3 to 5, the material goes to `faulted` when that list is given and is dropped
        // otherwise.
        const int before = ctx.Faults();
        ReadEntry(root->ValueAt(i), m, ctx);
        if (ctx.Faults() == before) materials.push_back(std::move(m));
        else if (faulted) faulted->push_back(std::move(m));
    }
    return materials;
}

std::vector<MaterialSettings> MaterialFile::Load(const std::filesystem::path& path, Diagnostics& out,
                                                 std::vector<MaterialSettings>* faulted) {
    std::error_code ec;
    // Looks at the link itself and does not follow it. A link that leads nowhere therefore counts
    // as present and goes on to the fault check, instead of passing for a folder without
    // materials.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return {}; // content without materials of its own
    if (std::optional<std::string> fault = FileFault(path)) {
        out.Error(path.string(), "the materials file " + *fault);
        return {};
    }
    std::optional<std::string> text = ReadTextFile(path);
    if (!text) {
        out.Error(path.string(), "cannot read the materials file");
        return {};
    }
    return Read(*text, path.string(), out, faulted);
}

// Sorted because the name lists in ObjectReader are searched with std::binary_search, which needs
// them in order.
std::vector<std::string> MaterialFile::Names(const std::vector<MaterialSettings>& materials, std::optional<ShaderKind> only) {
    std::vector<std::string> names;
    for (const MaterialSettings& m : materials)
        if (!only || m.shader == *only) names.push_back(m.name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kb
