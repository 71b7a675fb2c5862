/*
 * Builds small scenes and templates in memory and reads back what copying, singleton lookup,
 * handles, scene loading, tracing and transforms make of them. The copy tests wire references on a
 * source, instantiate it, and follow the same references from the copy to see which objects they
 * name. Loading, destruction and tracing are checked after RunFrame, so the order of frames and
 * expectations matters there. Two pieces of state reach beyond one object: the static template
 * pointer that a waking behaviour copies from, and the current scene that the singleton lookup
 * depends on.
 */
#include "engine/core/scene.h"
#include "engine/core/scene_registry.h"
#include "engine/core/singleton.h"
#include "engine/core/template.h"
#include "engine/core/trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kb {
namespace {

// Carries a single reference to an object, one to a component, a list and a plain value, so one
// copy shows how each kind is treated. `created` is left out of Declare: it counts the OnCreate
// calls of its own instance.
class Linker : public Behaviour {
public:
    static constexpr const char* kTypeName = "Linker";
    Ref<SceneObject> target;
    Ref<Linker> peer;
    std::vector<Ref<SceneObject>> list;
    float speed = 1.f;
    int created = 0;
    static void Declare(Declaration<Linker>& d) {
        d.Field("target", &Linker::target).Field("peer", &Linker::peer).Field("list", &Linker::list).Field("speed", &Linker::speed);
    }
    void OnCreate() override { ++created; }
};

// A reference to something inside the template must name its counterpart in the copy; one to
// something outside must stay as it is. Both kinds occur here, as single references and side by
// side in one list.
TEST(Copy, TemplateCopyRemapsInternalReferencesAndKeepsExternalOnes) {
    Scene scene;
    SceneObject& outside = scene.CreateObject("outside");

    Template t("Rig");
    SceneObject& arm = t.CreateObject("Arm");
    SceneObject& hand = t.CreateObject("Hand", &arm);
    Linker* rootLink = t.Root().AddBehaviour<Linker>();
    Linker* handLink = hand.AddBehaviour<Linker>();
    rootLink->target = &hand;
    rootLink->peer = handLink;
    // One inner and one outer entry in the same list: remapping has to decide element by element,
    // not for the list as a whole.
    rootLink->list = {&arm, &outside};
    rootLink->speed = 3.f;
    handLink->target = &outside;
    EXPECT_EQ(rootLink->created, 0); // template objects never wake

    SceneObject& copy = scene.Instantiate(t, Vec3(1, 2, 3), Identity());
    Linker* c = copy.GetBehaviour<Linker>();
    ASSERT_NE(c, nullptr);
    // The path starts below the copy's root, so it is "Arm/Hand" and does not include the root's
    // own name.
    SceneObject* copiedHand = &copy.GetTransform().Find("Arm/Hand")->Owner();
    EXPECT_EQ(c->target.Get(), copiedHand);
    EXPECT_EQ(c->peer.Get(), copiedHand->GetBehaviour<Linker>());
    EXPECT_EQ(c->list[0].Get(), &copy.GetTransform().Find("Arm")->Owner());
    EXPECT_EQ(c->list[1].Get(), &outside);
    EXPECT_EQ(copiedHand->GetBehaviour<Linker>()->target.Get(), &outside);
    EXPECT_EQ(c->speed, 3.f);
    // The template's count was 0, so this 1 is the copy's own single wake during Instantiate.
    EXPECT_EQ(c->created, 1);
    EXPECT_EQ(copy.GetTransform().Position(), Vec3(1, 2, 3));
    EXPECT_FALSE(copy.IsTemplate());
}

// Local values are copied, not the world position: local (1,0,0) under a parent at (10,0,0) ends
// at world (11,0,0).
TEST(Copy, CopyOfLiveObjectUnderParentKeepsLocalPose) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    SceneObject& live = scene.CreateObject("live");
    live.GetTransform().SetLocalPosition({1, 0, 0});
    // The target is the root of what gets copied, so the root itself has to be remapped as well as
    // the objects under it.
    live.AddBehaviour<Linker>()->target = &live; // self reference
    // Switched off before copying, so the copy is inactive from the start and its OnCreate must
    // not run.
    live.SetActive(false);

    SceneObject& copy = scene.Instantiate(live, &parent);
    EXPECT_EQ(copy.GetTransform().Position(), Vec3(11, 0, 0));
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(copy.GetBehaviour<Linker>()->target.Get(), &copy);
    EXPECT_EQ(copy.GetBehaviour<Linker>()->created, 0); // inactive copies sleep
}

// The reference is remapped twice: from "Gun" to the copy inside "Player", then from there to the
// copy in the scene. If either pass missed it, the target would still name a muzzle in one of the
// templates.
TEST(Copy, NestedTemplateCopyKeepsItsObjects) {
    Template inner("Gun");
    inner.CreateObject("Muzzle");
    inner.Root().AddBehaviour<Linker>()->target = &inner.Root().GetTransform().Child(0).Owner();

    Template outer("Player");
    SceneObject& hand = outer.CreateObject("Hand");
    SceneObject& gun = outer.AddCopy(inner.Root(), &hand);
    // Set on the copy inside `outer`, so 7 must reach the scene while `inner` keeps its default of
    // 1.
    gun.GetBehaviour<Linker>()->speed = 7.f; // an override on the nested copy

    Scene scene;
    SceneObject& p = scene.Instantiate(outer);
    Transform* muzzle = p.GetTransform().Find("Hand/Gun/Muzzle");
    ASSERT_NE(muzzle, nullptr);
    Linker* l = p.GetTransform().Find("Hand/Gun")->Owner().GetBehaviour<Linker>();
    EXPECT_EQ(l->target.Get(), &muzzle->Owner());
    EXPECT_EQ(l->speed, 7.f);
    EXPECT_EQ(inner.Root().GetBehaviour<Linker>()->speed, 1.f);
}

class Boss : public Singleton<Boss> {
public:
    static constexpr const char* kTypeName = "Boss";
};

// Makes one copy of `spawn` from its own OnCreate: a copy made while
// another copy wakes.
class Launcher : public Behaviour {
public:
    static constexpr const char* kTypeName = "Launcher";
    // Static, so a copied Launcher finds the template without a declared field. It does not own
    // the template, and null turns the launcher off.
    static inline const Template* spawn = nullptr;
    // Lets the test reach the object made inside OnCreate, which the outer Instantiate call does
    // not return.
    SceneObject* made = nullptr;
    static void Declare(Declaration<Launcher>&) {}
    void OnCreate() override {
        if (spawn) made = &GetScene().Instantiate(*spawn, Vec3(0.f), Identity());
    }
};

// Bolts are copied three times in a row, then a gun whose Launcher instantiates a bolt while the
// gun's own copy is still being made. Remapping state left over from one copy, or overwritten by
// the inner one, would send a link to the wrong object.
TEST(Copy, CopiesInTurnAndCopiesMadeWhileOneWakesEachRemapToThemselves) {
    Scene scene;
    Template bolt("Bolt");
    SceneObject& tip = bolt.CreateObject("Tip");
    Linker* boltLink = bolt.Root().AddBehaviour<Linker>();
    boltLink->target = &tip;
    // A component that refers to itself must end up referring to its own copy.
    boltLink->peer = boltLink;

    Template gun("Gun");
    SceneObject& barrel = gun.CreateObject("Barrel");
    gun.Root().AddBehaviour<Launcher>();
    Launcher::spawn = &bolt;
    gun.Root().AddBehaviour<Linker>()->target = &barrel;

    // Checks that a copy's links stay within it. The peer is tested only when set, since bolts
    // have one and the gun does not. A failed ASSERT leaves just this lambda, not the whole test.
    auto expectOwn = [](SceneObject& copy, const char* child) {
        Linker* link = copy.GetBehaviour<Linker>();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->target.Get(), &copy.GetTransform().Find(child)->Owner());
        if (link->peer) {
            EXPECT_EQ(link->peer.Get(), link);
        }
    };
    std::vector<SceneObject*> bolts;
    for (int i = 0; i < 3; ++i) bolts.push_back(&scene.Instantiate(bolt, Vec3(float(i), 0.f, 0.f), Identity()));
    for (SceneObject* b : bolts) expectOwn(*b, "Tip");
    // Two copies of one template must not share a tip, which they would if the second reused the
    // first one's mapping.
    EXPECT_NE(bolts[0]->GetBehaviour<Linker>()->target.Get(), bolts[1]->GetBehaviour<Linker>()->target.Get());

    SceneObject& g = scene.Instantiate(gun, Vec3(0.f), Identity());
    expectOwn(g, "Barrel");
    SceneObject* inner = g.GetBehaviour<Launcher>()->made;
    ASSERT_NE(inner, nullptr);
    expectOwn(*inner, "Tip");
    // The bolt was instantiated without a parent, so its tip must not turn up under the gun that
    // launched it.
    EXPECT_EQ(g.GetTransform().Find("Tip"), nullptr);
    // `bolt` is a local and the pointer is static: left set, it would dangle for the next Launcher
    // that wakes.
    Launcher::spawn = nullptr;
}

// Tells a cached answer from a fresh search. With `first` inactive and `second` active, a new
// search would give `second`, so getting `first` shows that the cache was used.
TEST(SingletonLookup, CachedStaysWhileAliveThenFindsCurrent) {
    Scene scene;
    EXPECT_EQ(Boss::Instance(), nullptr); // none: searched again next time
    Boss* first = scene.CreateObject("a").AddBehaviour<Boss>();
    EXPECT_EQ(Boss::Instance(), first);
    Boss* second = scene.CreateObject("b").AddBehaviour<Boss>();
    first->Owner().SetActive(false);
    // The cached object stays the answer while it lives, even inactive.
    EXPECT_EQ(Boss::Instance(), first);
    // The next lookup comes only after a frame has followed Destroy; what Instance gives in
    // between is not checked here.
    scene.Destroy(&first->Owner());
    scene.RunFrame(0.02f);
    EXPECT_EQ(Boss::Instance(), second);
}

// Instance takes no scene, so it answers for the current one. Making a scene makes it current, and
// so does running a frame in it.
TEST(SingletonLookup, EachSceneKeepsItsOwnAnswer) {
    Scene first;
    Boss* a = first.CreateObject("a").AddBehaviour<Boss>();
    EXPECT_EQ(Boss::Instance(), a);
    Scene second;
    Boss* b = second.CreateObject("b").AddBehaviour<Boss>();
    EXPECT_EQ(Boss::Instance(), b) << "the scene made last is current";
    first.RunFrame(0.02f);
    EXPECT_EQ(Boss::Instance(), a) << "and then the one that ran a frame, with its own cached answer";
}

TEST(Handles, EachSceneHandsOutItsOwnSlotsAndAGoneScenesHandlesReadNone) {
    // Held by pointer so that this scene can go in the middle of the test while `second` lives on.
    auto first = std::make_unique<Scene>();
    Scene second;
    SceneObject& a = first->CreateObject("a");
    SceneObject& b = second.CreateObject("b");
    EXPECT_EQ(a.GetHandle().index, b.GetHandle().index) << "a scene numbers its objects whatever else lives";
    Ref<SceneObject> toA(&a), toB(&b);
    EXPECT_EQ(toA.Get(), &a);
    EXPECT_EQ(toB.Get(), &b);
    // Saved now, because `a` is destroyed together with its scene.
    const uint32_t slot = a.GetHandle().index;
    first.reset();
    EXPECT_FALSE(toA);
    Scene third; // may take the gone scene's place in the process
    SceneObject& c = third.CreateObject("c");
    // The new object has the same index as the lost one, so an index alone cannot tell them apart.
    // `toA` must still read as none even though its slot number is in use again.
    EXPECT_EQ(c.GetHandle().index, slot);
    EXPECT_FALSE(toA) << "a handle into a gone scene never names an object of a later one";
    EXPECT_EQ(toB.Get(), &b);
}

// `a` is switched off before the first lookup, so nothing is cached yet and the search itself has
// to pass over it.
TEST(SingletonLookup, SkipsInactiveWhenSearching) {
    Scene scene;
    Boss* a = scene.CreateObject("a").AddBehaviour<Boss>();
    Boss* b = scene.CreateObject("b").AddBehaviour<Boss>();
    a->Owner().SetActive(false);
    EXPECT_EQ(Boss::Instance(), b);
}

// LoadScene only takes the request; the builder runs during the next RunFrame. Objects not marked
// with KeepOnLoad are gone afterwards.
TEST(SceneLoading, LoadReplacesSceneAtEndOfFrameAndKeepsPersistentObjects) {
    SceneRegistry registry;
    int built = 0;
    registry.Add("Level", [&](Scene& s) {
        ++built;
        s.CreateObject("LevelRoot");
        return true;
    });
    // Registry and trace are declared before the scene, which is given pointers to them, so both
    // are destroyed after it.
    Trace trace;
    trace.OpenMemory();
    Scene scene;
    scene.SetRegistry(&registry);
    scene.SetTrace(&trace);
    SceneObject& keeper = scene.CreateObject("App");
    scene.KeepOnLoad(keeper);
    Ref<SceneObject> temp(&scene.CreateObject("Temp"));

    // An unknown name is refused at once. It must leave no trace event either, as the single event
    // counted below belongs to "Level".
    EXPECT_FALSE(scene.LoadScene("Nope"));
    EXPECT_TRUE(scene.LoadScene("Level"));
    EXPECT_EQ(built, 0);
    scene.RunFrame(0.02f);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(temp);
    EXPECT_NE(scene.FindObject("App"), nullptr);
    EXPECT_NE(scene.FindObject("LevelRoot"), nullptr);
    EXPECT_EQ(scene.Name(), "Level");
    ASSERT_EQ(trace.Events().size(), 1u);
    EXPECT_EQ(trace.Events()[0]["type"], "scene");
    EXPECT_EQ(trace.Events()[0]["name"], "Level");
}

class Loader : public Behaviour {
public:
    static constexpr const char* kTypeName = "Loader";
    std::function<void()> onDone;
    void OnFrame() override {
        // Asks again on each frame until the request is accepted, then stops; without the flag,
        // every frame would start another load.
        if (!asked) asked = GetScene().LoadSceneInBackground("Menu", onDone);
    }
    bool asked = false;
};

// The request is made from OnFrame in the first frame. Neither the callback nor the new objects
// may show before the second.
TEST(SceneLoading, BackgroundLoadCompletesOnALaterFrame) {
    SceneRegistry registry;
    registry.Add("Menu", [](Scene& s) {
        s.CreateObject("MenuRoot");
        return true;
    });
    Scene scene;
    scene.SetRegistry(&registry);
    bool done = false;
    Loader* loader = scene.CreateObject("loader").AddBehaviour<Loader>();
    loader->onDone = [&] { done = true; };
    scene.RunFrame(0.02f); // requested in this frame
    EXPECT_FALSE(done);
    EXPECT_EQ(scene.FindObject("MenuRoot"), nullptr);
    scene.RunFrame(0.02f);
    EXPECT_TRUE(done);
    EXPECT_NE(scene.FindObject("MenuRoot"), nullptr);
}

// Frame 0 runs with unchanged settings and frame 1 sees both new values, which share a single
// event. The third run changes nothing, so it must not add another.
TEST(SceneTrace, TimeScaleChangesAreTraced) {
    Trace trace;
    trace.OpenMemory();
    Scene scene;
    scene.SetTrace(&trace);
    scene.RunFrame(0.02f);
    scene.GetTime().timeScale = 0.5f;
    scene.GetTime().fixedDeltaTime = 0.01f;
    scene.RunFrame(0.02f);
    scene.RunFrame(0.02f);
    ASSERT_EQ(trace.Events().size(), 1u);
    EXPECT_EQ(trace.Events()[0]["type"], "time_scale");
    EXPECT_EQ(trace.Events()[0]["frame"], 1);
    EXPECT_FLOAT_EQ(trace.Events()[0]["value"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(trace.Events()[0]["fixed_delta"].get<float>(), 0.01f);
}

TEST(TransformTest, WorldAndLocalPosesCompose) {
    Scene scene;
    SceneObject& p = scene.CreateObject("p");
    SceneObject& c = scene.CreateObject("c", &p);
    p.GetTransform().SetPositionAndRotation({1, 0, 0}, Euler(0, 90, 0));
    p.GetTransform().SetLocalScale({2, 2, 2});
    // Worked through: the parent's scale makes (0,0,1) into (0,0,2), its 90 degree turn about y
    // gives (2,0,0), and its position brings that to (3,0,0).
    c.GetTransform().SetLocalPosition({0, 0, 1});
    Vec3 w = c.GetTransform().Position();
    EXPECT_NEAR(w.x, 3.f, 1e-5f);
    EXPECT_NEAR(w.z, 0.f, 1e-5f);
    // The other direction: a world position has to be taken back through the parent's move, turn
    // and scale to find the local one.
    c.GetTransform().SetPosition({0, 5, 0});
    Vec3 back = c.GetTransform().Position();
    EXPECT_NEAR(back.y, 5.f, 1e-5f);
    EXPECT_NEAR(back.x, 0.f, 1e-5f);
    // Re-parenting keeps the world pose by default.
    c.GetTransform().SetParent(nullptr);
    EXPECT_NEAR(c.GetTransform().Position().y, 5.f, 1e-5f);
    // A parent cannot go under its own child.
    c.GetTransform().SetParent(&p.GetTransform());
    // The call is refused, which leaves `p` a root; accepting it would close a loop in the
    // hierarchy.
    p.GetTransform().SetParent(&c.GetTransform());
    EXPECT_EQ(p.GetTransform().Parent(), nullptr);
}

TEST(TransformTest, PoseInOneWalkIsExactlyTheTwoReads) {
    // A chain of turned, scaled and moved parents: reading or setting both
    // halves of the world pose at once gives bit for bit what the separate
    // calls give (physics copies poses this way every step).
    Scene scene;
    SceneObject* o = &scene.CreateObject("root");
    std::vector<SceneObject*> chain{o};
    // Five parts below the root make a chain of six, so the leaf is chain[5] and its parent
    // chain[4]. Uneven scales and turns about all three axes let rounding differences show.
    for (int i = 1; i < 6; ++i) {
        o = &scene.CreateObject("part", o);
        o->GetTransform().SetLocalPosition({0.3f * float(i), -0.7f, 0.11f * float(i)});
        o->GetTransform().SetLocalRotation(Euler(13.f * float(i), -29.f, 7.f * float(i)));
        o->GetTransform().SetLocalScale({1.f + 0.1f * float(i), 0.9f, 1.3f});
        chain.push_back(o);
    }
    for (SceneObject* s : chain) {
        const Transform& t = s->GetTransform();
        Vec3 p;
        Quat q;
        t.GetPositionAndRotation(p, q);
        EXPECT_EQ(p, t.Position());
        EXPECT_EQ(q, t.Rotation());
    }
    Transform& leaf = chain.back()->GetTransform();
    // Put under the leaf's own parent, so equal world poses must give equal local ones. Its scale
    // differs from the leaf's, which does not enter into its own local position or rotation.
    Transform& twin = scene.CreateObject("twin", chain[4]).GetTransform();
    leaf.SetPositionAndRotation({4.f, -1.f, 2.5f}, Euler(10.f, 200.f, -35.f));
    twin.SetPosition({4.f, -1.f, 2.5f});
    twin.SetRotation(Euler(10.f, 200.f, -35.f));
    EXPECT_EQ(leaf.LocalPosition(), twin.LocalPosition());
    EXPECT_EQ(leaf.LocalRotation(), twin.LocalRotation());

    // Setting and reading back in one walk: the same local values, and the
    // read-back is what a separate read gives after the write.
    Transform& third = scene.CreateObject("third", chain[4]).GetTransform();
    Vec3 setPosition;
    Quat setRotation;
    third.SetPositionAndRotation({4.f, -1.f, 2.5f}, Euler(10.f, 200.f, -35.f), setPosition, setRotation);
    EXPECT_EQ(third.LocalPosition(), twin.LocalPosition());
    EXPECT_EQ(third.LocalRotation(), twin.LocalRotation());
    Vec3 p;
    Quat q;
    third.GetPositionAndRotation(p, q);
    // Compared with a later read and not with the requested numbers, since a trip through the
    // parents' transforms may round the last bits.
    EXPECT_EQ(setPosition, p);
    EXPECT_EQ(setRotation, q);
}

// The cases touch the leaf, its parent and the root in turn, while the versions are always read
// from the leaf. A change higher up must show there too, because it moves the leaf in the world.
TEST(TransformTest, EveryChangeOnTheWayToTheRootChangesTheChainVersion) {
    // Whoever keeps a world pose trusts it while these two numbers hold.
    Scene scene;
    SceneObject& root = scene.CreateObject("root");
    SceneObject& mid = scene.CreateObject("mid", &root);
    SceneObject& leaf = scene.CreateObject("leaf", &mid);
    SceneObject& other = scene.CreateObject("other");
    const Transform& t = leaf.GetTransform();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"local position", [&] { leaf.GetTransform().SetLocalPosition({1, 2, 3}); }},
        {"local rotation", [&] { mid.GetTransform().SetLocalRotation(Euler(0, 30, 0)); }},
        {"local scale", [&] { root.GetTransform().SetLocalScale({2, 2, 2}); }},
        {"local angles", [&] { root.GetTransform().SetLocalEulerAngles({0, 0, 10}); }},
        {"world position", [&] { mid.GetTransform().SetPosition({0, 4, 0}); }},
        {"world rotation", [&] { leaf.GetTransform().SetRotation(Euler(5, 0, 0)); }},
        {"world pose", [&] { root.GetTransform().SetPositionAndRotation({1, 0, 0}, Euler(0, 90, 0)); }},
        {"translate", [&] { mid.GetTransform().Translate({0, 1, 0}); }},
        {"rotate", [&] { root.GetTransform().Rotate({0, 10, 0}); }},
    };
    for (const Case& c : cases) {
        // Read afresh for each case, since the changes pile up on the same objects.
        const uint64_t before = t.ChainVersion(), hierarchy = t.HierarchyVersion();
        c.change();
        EXPECT_NE(t.ChainVersion(), before) << c.what;
        EXPECT_EQ(t.HierarchyVersion(), hierarchy) << c.what;
    }
    // Reads and other chains change nothing.
    const uint64_t before = t.ChainVersion(), hierarchy = t.HierarchyVersion();
    (void)t.Position();
    // `other` is not yet above the leaf, so moving it must leave the leaf's version alone.
    other.GetTransform().SetLocalPosition({9, 9, 9});
    EXPECT_EQ(t.ChainVersion(), before);
    // A new parent changes the hierarchy even where the sum could come out the same.
    mid.GetTransform().SetParent(&other.GetTransform(), false);
    // Passing false keeps the local pose, so no local value changes. The hierarchy version is what
    // tells a keeper of poses that the chain has different members.
    EXPECT_NE(t.HierarchyVersion(), hierarchy);
}

} // namespace
} // namespace kb
