// Modules add codecs for their own value types; the loaders and the writer
// use them for fields of that type, and lists of it, like the engine's own.
#include "content_test_env.h"
#include "engine/content/content_writer.h"
#include "engine/content/scalar_text.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// A value type the engine knows nothing of: keys of (time, value).
struct Ramp {
    // Kept in the order of the text; nothing sorts them.
    std::vector<Vec2> keys;
};

// Gets no codec on purpose, to see what a field of such a type does.
struct Unreadable {
    int x = 0;
};

class RampUser final : public Behaviour {
public:
    static constexpr const char* kTypeName = "RampUser";
    Ramp ramp;
    std::vector<Ramp> ramps;
    Unreadable secret;
    static void Declare(Declaration<RampUser>& d) {
        // Required applies to the field declared just before it, so ramp must be given while ramps
        // and secret may be left out.
        d.Field("ramp", &RampUser::ramp).Required().Field("ramps", &RampUser::ramps).Field("secret", &RampUser::secret);
    }
};

// "t:v t:v ..." in one text.
void AddRampCodec(CodecRegistry& codecs) {
    // A codec has three parts: reading a node, writing a value back as a node, and telling whether
    // a value counts as empty. A reader that returns false has reported the fault first.
    codecs.Add<Ramp>(
        [](const YamlNode& node, Ramp& out, CodecContext& ctx) {
            if (!node.IsScalar()) {
                ctx.Error(node, "expected keys as \"time:value ...\"");
                return false;
            }
            // Keys are gathered in a local value and moved out only at the end, so a bad key
            // halfway leaves the field untouched.
            Ramp r;
            std::string_view text = node.Text();
            // Takes one key per turn: "0:1 0.5:2" gives "0:1" and leaves "0.5:2", which has no
            // space and so is the last. An empty text gives no keys and is valid, but two spaces
            // in a row make an empty key, which is a fault.
            while (!text.empty()) {
                size_t space = text.find(' ');
                std::string_view key = text.substr(0, space);
                size_t colon = key.find(':');
                Vec2 k;
                // The colon is tested first, because the parts before and after it can be cut out
                // only when there is one.
                if (colon == std::string_view::npos || !ScalarText::ParseFloat(key.substr(0, colon), k.x) ||
                    !ScalarText::ParseFloat(key.substr(colon + 1), k.y)) {
                    ctx.Error(node, "a key is time:value, got \"" + std::string(key) + "\"");
                    return false;
                }
                r.keys.push_back(k);
                text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
            }
            out = std::move(r);
            return true;
        },
        [](const Ramp& r) {
            std::string text;
            // The space goes before each key but the first, so the text reads back without an
            // empty key.
            for (Vec2 k : r.keys) text += (text.empty() ? "" : " ") + ScalarText::FormatFloat(k.x) + ":" + ScalarText::FormatFloat(k.y);
            return YamlNode::MakeScalar(text, true);
        },
        [](const Ramp& r) { return r.keys.empty(); });
}

class CodecRegistryTest : public ::testing::Test {
protected:
    // env is given the registry while it is still empty; the codecs are added here, before Build
    // and before any scene is read. The registry is declared above env because members are built
    // in that order.
    CodecRegistryTest() : env(kTestSettings, codecs) {
        // A registry of one's own starts without the engine's codecs, so they are added next to
        // the new one.
        AddBuiltinCodecs(codecs);
        AddRampCodec(codecs);
        RegisterTypes<RampUser>();
        env.Build();
    }
    CodecRegistry codecs;
    ContentTestEnv env;
};

TEST_F(CodecRegistryTest, ACustomCodecReadsAndWritesItsType) {
    auto stored = env.LoadScene("objects:\n  - components:\n      - RampUser: {ramp: \"0:1 0.5:2\", ramps: [\"1:1\", \"\"]}\n");
    ASSERT_TRUE(stored) << env.faults.All().front().Format();
    const RampUser& user = *stored->Roots()[0]->GetBehaviour<RampUser>();
    EXPECT_EQ(user.ramp.keys, (std::vector<Vec2>{{0, 1}, {0.5f, 2}}));
    ASSERT_EQ(user.ramps.size(), 2u);
    EXPECT_EQ(user.ramps[0].keys, (std::vector<Vec2>{{1, 1}}));
    // An empty text in a list is still an item: it is read as a ramp without keys and written back
    // as "".
    EXPECT_TRUE(user.ramps[1].keys.empty());

    const std::string saved = ContentWriter(&env.settings, codecs).SceneText(stored->Roots());
    // The untouched secret field does not appear in the text, although it has no codec to write
    // it.
    EXPECT_EQ(saved, "objects:\n  - name: Object\n    components:\n      - RampUser: {ramp: \"0:1 0.5:2\", ramps: [\"1:1\", \"\"]}\n");
}

TEST_F(CodecRegistryTest, ItsFaultsAndEmptinessCountLikeTheEngineCodecs) {
    // Two separate faults in one load: a bad key in the first component, and in the second a list
    // that is fine but no ramp. Reading goes on after the first fault, so both are reported.
    EXPECT_FALSE(env.LoadScene("objects:\n  - components:\n      - RampUser: {ramp: \"0:1 x\"}\n      - RampUser: {ramps: [\"1:1\"]}\n"));
    EXPECT_EQ(env.FaultsOf("scenes/test.yaml"), (std::vector<std::string>{"3:26: a key is time:value, got \"x\"",
                                                                           "4:9: RampUser needs \"ramp\" (a required field)"}));
}

TEST_F(CodecRegistryTest, AFieldWithoutACodecIsAFaultNotACrash) {
    // The fault comes from the file giving a value for secret; the scenes above leave it out and
    // load without trouble.
    EXPECT_FALSE(env.LoadScene("objects:\n  - components:\n      - RampUser: {ramp: \"0:1\", secret: 3}\n"));
    auto faults = env.FaultsOf("scenes/test.yaml");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "3:41: fields of type kb::(anonymous namespace)::Unreadable cannot be read from a file (no codec)");
}

TEST(CodecRegistryLookupTest, TheSharedRegistryHasTheEngineTypes) {
    const CodecRegistry& r = CodecRegistry::Get();
    for (std::type_index t : {std::type_index(typeid(bool)), std::type_index(typeid(int)), std::type_index(typeid(float)),
                              std::type_index(typeid(std::string)), std::type_index(typeid(Vec2)), std::type_index(typeid(Vec3)),
                              std::type_index(typeid(Vec4)), std::type_index(typeid(Color)), std::type_index(typeid(Quat)),
                              std::type_index(typeid(TemplateRef)), std::type_index(typeid(SceneName)), std::type_index(typeid(MaterialName))})
        EXPECT_TRUE(r.Find(t)) << t.name();
    // The ramp codec went only into the fixture's own registry, so the shared one must not know
    // the type.
    EXPECT_FALSE(r.Find(typeid(Ramp)));
}

} // namespace
} // namespace kb
