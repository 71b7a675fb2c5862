// The engine's own value codecs (see codec_registry.h). Each codec's
// comment is the format a designer writes.
#include "engine/content/codec_registry.h"

#include "engine/content/animation_assets.h"
#include "engine/content/material_name.h"
#include "engine/content/scene_name.h"
#include "engine/content/scalar_text.h"
#include "engine/content/template_ref.h"
#include "engine/content/value_reader.h"
#include "engine/content/value_writer.h"
#include "engine/core/template.h"
#include "engine/math/color.h"
#include "engine/math/rotation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kb {
namespace {

// Also handed as it stands to the float codec's registration, so its signature has to stay that of
// a TypedCodec<float> reader. ReadFloats, ReadCurveKey and the Vec4 reader call it per item, which
// puts a fault on the item and not on its whole list.
bool ReadNumberNode(const YamlNode& node, float& out, CodecContext& ctx) {
    if (!node.IsScalar() || !ScalarText::ParseFloat(node.Text(), out)) {
        ctx.Error(node, "expected a number, got " + ScalarText::Describe(node));
        return false;
    }
    return true;
}

// N comes from the caller's array, so passing a float f[3] demands exactly three items. A node of
// another kind or length gives one fault for the list as a whole, and no item is read.
template <int N> bool ReadFloats(const YamlNode& node, float (&out)[N], CodecContext& ctx, std::string_view what) {
    if (!node.IsSequence() || node.Size() != N) {
        ctx.Error(node, fmt::format("expected {}, got {}", what, ScalarText::Describe(node)));
        return false;
    }
    bool ok = true;
    // The read stands left of && so that it runs even after an earlier item failed: [a, 1, b]
    // gives a fault for a and another for b. With ok on the left, the first fault would hide the
    // rest.
    for (int i = 0; i < N; ++i) ok = ReadNumberNode(node[i], out[i], ctx) && ok;
    return ok;
}

// Uses the same formatter as the float codec, so a vector's component and a lone float are written
// alike.
YamlNode FloatList(std::initializer_list<float> values) {
    YamlNode n = YamlNode::MakeSequence(true);
    for (float v : values) n.Add(YamlNode::MakeScalar(ScalarText::FormatFloat(v)));
    return n;
}

// The counterpart of ReadName: an empty name is written as a null node, which ReadName takes back
// as an empty name, so "none" survives saving and loading.
YamlNode TextOrNull(const std::string& text) {
    return text.empty() ? YamlNode() : YamlNode::MakeScalar(text, ScalarText::NeedsQuotes(text));
}

// Null and an empty scalar both succeed with an empty name, so a caller that looks names up must
// handle the empty one first. A list or map is a fault and leaves out as it was.
bool ReadName(const YamlNode& node, std::string& out, CodecContext& ctx, std::string_view what) {
    if (node.IsNull() || (node.IsScalar() && node.Text().empty())) {
        out.clear();
        return true;
    }
    if (!node.IsScalar()) {
        ctx.Error(node, fmt::format("expected {}, got {}", what, ScalarText::Describe(node)));
        return false;
    }
    out = node.Text();
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa"; channels are k / 255.
bool ParseHexColor(std::string_view text, Color& out) {
    // The length test comes first, so text[0] is never read from an empty text, and it keeps
    // text[i + 1] in range below: the pairs start at 1, 3, 5 and, for nine characters, 7.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 1, so a colour of six digits is opaque.
    float channel[4] = {1.f, 1.f, 1.f, 1.f};
    // i steps over pairs of digits while c counts channels. "#ff8000" gives 255 / 255 = 1, 128 /
    // 255 = about 0.502, 0, and the preset alpha 1. A bad digit returns before out is written.
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channel[c] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = Color(channel[0], channel[1], channel[2], channel[3]);
    return true;
}

// Brings an angle into the range above -180 up to and including 180. fmod keeps the sign and
// leaves less than a full turn, so one correction is enough: 270 becomes -90, -270 becomes 90, 540
// becomes 180 and -180 becomes 180.
float WrapDegrees(float a) {
    a = std::fmod(a, 360.f);
    if (a > 180.f) a -= 360.f;
    if (a <= -180.f) a += 360.f;
    return a;
}

// q and -q are the same rotation, hence the absolute value. For unit quaternions the result is the
// cosine of half the angle between the two, so the tolerance is a distance from 1 and not a number
// of degrees.
bool SameRotation(Quat a, Quat b, float tolerance) {
    float d = std::fabs(glm::dot(a, b));
    return d >= 1.f - tolerance;
}

// Euler degrees of q, rounded to 1e-4 degree when that is the same rotation
// to float precision, so a saved file reads 90 rather than 89.99999.
Vec3 ReadableEuler(Quat q) {
    Vec3 e = EulerAngles(q);
    Vec3 rounded;
    // Rounding comes before wrapping: -179.99999 rounds to -180 and then wraps to 180. In the
    // other order it would stay -180, outside the range WrapDegrees promises.
    for (int i = 0; i < 3; ++i) rounded[i] = WrapDegrees(std::round(e[i] * 1e4f) / 1e4f);
    // The rounded angles are turned back into a quaternion and kept only if it matches q. A
    // tolerance of 1e-7 is about two float steps below 1, so rounding that visibly turns the
    // object is refused.
    if (SameRotation(Euler(rounded), q, 1e-7f)) return rounded + Vec3(0.f); // + 0 turns -0 into 0
    // Rounding would have changed the rotation, so the exact angles are kept and only wrapped.
    for (int i = 0; i < 3; ++i) e[i] = WrapDegrees(e[i]);
    return e;
}

// [time, value, inTangent, outTangent, mode]; it may stop after the value
// or any later item (tangents 0, mode smooth).
bool ReadCurveKey(const YamlNode& node, CurveKey& key, CodecContext& ctx) {
    if (!node.IsSequence() || node.Size() < 2 || node.Size() > 5) {
        ctx.Error(node, "expected a key [time, value, inTangent, outTangent, mode] (2 to 5 items), got " + ScalarText::Describe(node));
        return false;
    }
    // The order of the pointers is the order of the items in the file. Items that are left out
    // leave their member as the caller set it, so the key passed in must already hold the
    // defaults.
    float* numbers[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
    bool ok = true;
    // The bound of 4 keeps the mode, which is a word, away from the number reader.
    for (size_t i = 0; i < node.Size() && i < 4; ++i) ok = ReadNumberNode(node[i], *numbers[i], ctx) && ok;
    if (node.Size() == 5) ok = ValueReader::ReadEnum(OpsOf<KeyMode>(), &key.mode, node[4], ctx) && ok;
    return ok;
}

// Reads into locals and assigns out only when nothing failed, so a faulty curve leaves the old
// value whole. Reading goes on after a fault, so one pass reports the faults of several keys. A
// null node is an empty curve, which is also how WriteCurve writes one with default wraps.
bool ReadCurve(const YamlNode& node, AnimationCurve& out, CodecContext& ctx) {
    if (node.IsNull()) {
        out = AnimationCurve();
        return true;
    }
    if (!node.IsMap()) {
        ctx.Error(node, "expected a curve (a map of keys, preWrap, postWrap), got " + ScalarText::Describe(node));
        return false;
    }
    std::vector<CurveKey> keys;
    CurveWrap pre = CurveWrap::Clamp, post = CurveWrap::Clamp;
    bool ok = true;
    for (size_t i = 0; i < node.Size(); ++i) {
        const std::string& key = node.KeyAt(i).Text();
        const YamlNode& value = node.ValueAt(i);
        if (key == "keys") {
            // "keys:" with nothing after it counts as no keys and is not a fault.
            if (value.IsNull()) continue;
            if (!value.IsSequence()) {
                ctx.Error(value, "expected a list of keys, got " + ScalarText::Describe(value));
                ok = false;
                continue;
            }
            // Makes default keys first, since ReadCurveKey fills in only the items a key lists:
            // [0, 1] sets time and value and leaves the tangents and mode at their defaults.
            keys.resize(value.Size());
            for (size_t k = 0; k < value.Size(); ++k) ok = ReadCurveKey(value[k], keys[k], ctx) && ok;
        } else if (key == "preWrap") {
            ok = ValueReader::ReadEnum(OpsOf<CurveWrap>(), &pre, value, ctx) && ok;
        } else if (key == "postWrap") {
            ok = ValueReader::ReadEnum(OpsOf<CurveWrap>(), &post, value, ctx) && ok;
        } else {
            // An unknown key is a fault because skipping it would hide a slip: a misspelt preWrap
            // would quietly leave the curve clamped. The fault sits on the key, not on its value.
            ctx.Error(node.KeyAt(i), fmt::format("unknown curve key \"{}\"{}", key, ScalarText::DidYouMean(key, {"keys", "preWrap", "postWrap"})));
            ok = false;
        }
    }
    if (ok) out = AnimationCurve(std::move(keys), pre, post);
    return ok;
}

// Leaves out what ReadCurve would fill in by itself. The null form needs both wraps at Clamp,
// since a curve without keys but with another wrap still has something to save.
YamlNode WriteCurve(const AnimationCurve& curve) {
    if (curve.Keys().empty() && curve.PreWrap() == CurveWrap::Clamp && curve.PostWrap() == CurveWrap::Clamp) return YamlNode();
    YamlNode keys = YamlNode::MakeSequence();
    for (const CurveKey& k : curve.Keys()) {
        YamlNode item = FloatList({k.time, k.value});
        const bool smooth = k.mode == KeyMode::Smooth;
        // Items are told apart by position, so a mode in fifth place needs both tangents before
        // it, even when they are 0. A smooth key with flat tangents is written as two items, a
        // smooth one with outTangent 2 as [time, value, 0, 2], and a key of another mode as five.
        if (k.inTangent != 0.f || k.outTangent != 0.f || !smooth) {
            item.Add(YamlNode::MakeScalar(ScalarText::FormatFloat(k.inTangent)));
            item.Add(YamlNode::MakeScalar(ScalarText::FormatFloat(k.outTangent)));
        }
        if (!smooth) item.Add(ValueWriter::WriteEnum(OpsOf<KeyMode>(), &k.mode));
        keys.Add(std::move(item));
    }
    YamlNode map = YamlNode::MakeMap();
    map.Set("keys", std::move(keys));
    // Local copies give WriteEnum, which takes a pointer, an address to read from.
    const CurveWrap pre = curve.PreWrap(), post = curve.PostWrap();
    if (pre != CurveWrap::Clamp) map.Set("preWrap", ValueWriter::WriteEnum(OpsOf<CurveWrap>(), &pre));
    if (post != CurveWrap::Clamp) map.Set("postWrap", ValueWriter::WriteEnum(OpsOf<CurveWrap>(), &post));
    return map;
}

// A shared clip or controller by its name (the file's stem); nothing for none.
template <class T>
void AddAssetCodec(CodecRegistry& r, const char* what, std::shared_ptr<const T> (AnimationAssets::*find)(std::string_view) const,
                   std::vector<std::string> (AnimationAssets::*names)() const) {
    using Ptr = std::shared_ptr<const T>;
    // The codec is registered for shared_ptr<const T>, so a field must have exactly that type to
    // be found. The two member pointers let one body serve both kinds of asset. The readers
    // outlive this call, and what is captured as a bare pointer, so pass a string literal.
    r.Add<Ptr>(
        [what, find, names](const YamlNode& n, Ptr& out, CodecContext& ctx) {
            std::string name;
            if (!ReadName(n, name, ctx, fmt::format("a {} name", what))) return false;
            // Handled before the assets are asked for, so "none" is valid even where the context
            // has no assets.
            if (name.empty()) {
                out.reset();
                return true;
            }
            const AnimationAssets* assets = ctx.Animations();
            if (!assets) {
                ctx.Error(n, fmt::format("{}s cannot be named here", what));
                return false;
            }
            if (Ptr asset = (assets->*find)(name)) {
                out = std::move(asset);
                return true;
            }
            // The lookup gives null both for an unknown name and for a file with faults. The list
            // of names holds the faulty ones too, so it tells the two apart: an existing but
            // broken clip is not called unknown, and no other name is suggested for it.
            const std::vector<std::string> known = (assets->*names)();
            if (std::find(known.begin(), known.end(), name) != known.end()) ctx.Error(n, fmt::format("{} \"{}\" has faults", what, name));
            else ctx.Error(n, fmt::format("unknown {} \"{}\"{}", what, name, ScalarText::DidYouMean(name, known)));
            return false;
        },
        [](const Ptr& p) { return p ? TextOrNull(p->name) : YamlNode(); }, [](const Ptr& p) { return !p; });
}

} // namespace

// Each call gives a reader, a writer and, for some types, a test for an empty value. Readers
// return false on failure. Adding to a registry that already has a codec for one of these types
// replaces it.
void AddBuiltinCodecs(CodecRegistry& r) {
    // true or false
    r.Add<bool>(
        [](const YamlNode& n, bool& out, CodecContext& ctx) {
            if (n.IsScalar() && ScalarText::ParseBool(n.Text(), out)) return true;
            ctx.Error(n, "expected true or false, got " + ScalarText::Describe(n));
            return false;
        },
        [](const bool& v) { return YamlNode::MakeScalar(v ? "true" : "false"); });

    // a whole number, 32-bit
    r.Add<int>(
        [](const YamlNode& n, int& out, CodecContext& ctx) {
            if (!n.IsScalar()) {
                ctx.Error(n, "expected a whole number, got " + ScalarText::Describe(n));
                return false;
            }
            // Overflow has a result of its own, so 3000000000 is told the allowed range, while a
            // word falls through to the general fault below.
            switch (ScalarText::ParseInt(n.Text(), out)) {
            case ScalarText::IntResult::Ok: return true;
            case ScalarText::IntResult::OutOfRange: ctx.Error(n, "whole number out of range (-2147483648 to 2147483647)"); return false;
            case ScalarText::IntResult::NotANumber: break;
            }
            ctx.Error(n, "expected a whole number, got " + ScalarText::Describe(n));
            return false;
        },
        [](const int& v) { return YamlNode::MakeScalar(std::to_string(v)); });

    // a finite number: 2, -0.5, 1e3
    r.Add<float>(ReadNumberNode, [](const float& v) { return YamlNode::MakeScalar(ScalarText::FormatFloat(v)); });

    // any text; nothing is the empty text
    r.Add<std::string>(
        [](const YamlNode& n, std::string& out, CodecContext& ctx) {
            if (n.IsNull()) {
                out.clear();
                return true;
            }
            if (!n.IsScalar()) {
                ctx.Error(n, "expected text, got " + ScalarText::Describe(n));
                return false;
            }
            // A scalar is taken as its text whatever it looks like, so 12 without quotes gives the
            // text "12".
            out = n.Text();
            return true;
        },
        [](const std::string& v) { return YamlNode::MakeScalar(v, ScalarText::NeedsQuotes(v)); },
        [](const std::string& v) { return v.empty(); });

    // [x, y]
    r.Add<Vec2>(
        [](const YamlNode& n, Vec2& out, CodecContext& ctx) {
            float f[2];
            if (!ReadFloats(n, f, ctx, "a list of 2 numbers")) return false;
            out = Vec2(f[0], f[1]);
            return true;
        },
        [](const Vec2& v) { return FloatList({v.x, v.y}); });

    // [x, y, z]
    r.Add<Vec3>(
        [](const YamlNode& n, Vec3& out, CodecContext& ctx) {
            float f[3];
            if (!ReadFloats(n, f, ctx, "a list of 3 numbers")) return false;
            out = Vec3(f[0], f[1], f[2]);
            return true;
        },
        [](const Vec3& v) { return FloatList({v.x, v.y, v.z}); });

    // Four numbers [x, y, z, w]; colours (also 4-vectors: red, green, blue,
    // alpha) may be written "#rrggbb", "#rrggbbaa" (quoted: a bare # starts
    // a comment) or [r, g, b] with alpha 1.
    r.Add<Vec4>(
        [](const YamlNode& n, Vec4& out, CodecContext& ctx) {
            // The hex form is tried first and adds no fault when it fails, so a scalar in another
            // form reaches the shared fault at the end. Colour fields use this codec too: Color
            // and Vec4 are one type here, as passing out to ParseHexColor shows.
            if (n.IsScalar() && ParseHexColor(n.Text(), out)) return true;
            if (n.IsSequence() && (n.Size() == 3 || n.Size() == 4)) {
                // [1, 0, 0] becomes (1, 0, 0, 1). The writer puts out four numbers even when the
                // file had three or a hex text.
                float c[4] = {1.f, 1.f, 1.f, 1.f};
                bool ok = true;
                for (size_t i = 0; i < n.Size(); ++i) ok = ReadNumberNode(n[i], c[i], ctx) && ok;
                if (ok) out = Vec4(c[0], c[1], c[2], c[3]);
                return ok;
            }
            ctx.Error(n, "expected a list of 3 or 4 numbers or a colour (\"#rrggbb\" or \"#rrggbbaa\"), got " +
                             ScalarText::Describe(n));
            return false;
        },
        [](const Vec4& v) { return FloatList({v.x, v.y, v.z, v.w}); });

    // Euler degrees [x, y, z], applied z, then x, then y
    r.Add<Quat>(
        [](const YamlNode& n, Quat& out, CodecContext& ctx) {
            float f[3];
            if (!ReadFloats(n, f, ctx, "Euler angles [x, y, z] in degrees")) return false;
            out = Euler(f[0], f[1], f[2]);
            return true;
        },
        [](const Quat& q) {
            // Angles are wrapped when written, so a 270 typed by hand does not come back as 270.
            Vec3 e = ReadableEuler(q);
            return FloatList({e.x, e.y, e.z});
        });

    // a template's name (its file's stem); nothing for none
    r.Add<TemplateRef>(
        [](const YamlNode& n, TemplateRef& out, CodecContext& ctx) {
            std::string name;
            if (!ReadName(n, name, ctx, "a template name")) return false;
            if (name.empty()) {
                out = {};
                return true;
            }
            // FindTemplate is given the node, and this reader adds no fault of its own when the
            // result is null.
            const Template* t = ctx.FindTemplate(n, name);
            if (!t) return false;
            out = t;
            return true;
        },
        [](const TemplateRef& t) { return t ? TextOrNull(t->Name()) : YamlNode(); },
        [](const TemplateRef& t) { return !t; });

    // a scene's name (its file's stem); nothing for none
    r.Add<SceneName>(
        [](const YamlNode& n, SceneName& out, CodecContext& ctx) {
            std::string name;
            if (!ReadName(n, name, ctx, "a scene name")) return false;
            // An empty name skips the check, since a field may name no scene. The name is stored
            // only after the check has passed.
            if (!name.empty() && !ctx.CheckScene(n, name)) return false;
            out.name = std::move(name);
            return true;
        },
        [](const SceneName& s) { return TextOrNull(s.name); },
        [](const SceneName& s) { return s.Empty(); });

    // a material's name, resolved by the renderer; nothing for none
    r.Add<MaterialName>(
        [](const YamlNode& n, MaterialName& out, CodecContext& ctx) { return ReadName(n, out.name, ctx, "a material name") && ctx.CheckMaterial(n, out.name); },
        [](const MaterialName& m) { return TextOrNull(m.name); },
        [](const MaterialName& m) { return m.Empty(); });

    // { keys: [[time, value, inTangent, outTangent, mode], ...], preWrap: clamp, postWrap: loop }
    r.Add<AnimationCurve>(ReadCurve, WriteCurve, [](const AnimationCurve& c) { return c.Keys().empty(); });
    // The noun is used in the faults and made plural by adding an s, as in "clips cannot be named
    // here".
    AddAssetCodec<AnimationClip>(r, "clip", &AnimationAssets::FindClip, &AnimationAssets::ClipNames);
    AddAssetCodec<AnimatorController>(r, "controller", &AnimationAssets::FindController, &AnimationAssets::ControllerNames);
}

} // namespace kb
