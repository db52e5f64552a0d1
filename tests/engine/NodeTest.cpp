/*
 * Builds small node trees on an Engine and checks what components, paths, transforms, scenes,
 * shared objects, input and cameras do as frames pass. Lifecycle components append to a Calls
 * list, whose contents then give the order of callbacks. Step runs one frame, while destruction
 * and LoadScene take effect at the end of it, so several tests check once before Step and again
 * after it. The matrix tests work on Mat4 alone, without an engine.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Physics.h"

using namespace engine;

namespace {

// Several components can write to one list, so the order of its lines is the order of calls across
// them.
struct Calls {
    std::vector<std::string> lines;
};

// Turns each overridden callback into a line made of its tag and a word, such as "a awake". It
// holds the list by reference, so the list must outlive the component.
class Lifecycle final : public Component {
public:
    Lifecycle(Calls& calls, std::string tag) : calls_(calls), tag_(std::move(tag)) {}

protected:
    void Awake() override { calls_.lines.push_back(tag_ + " awake"); }
    void OnEnable() override { calls_.lines.push_back(tag_ + " enable"); }
    void Start() override { calls_.lines.push_back(tag_ + " start"); }
    void Update() override { calls_.lines.push_back(tag_ + " update"); }
    void OnDisable() override { calls_.lines.push_back(tag_ + " disable"); }
    void OnDestroy() override { calls_.lines.push_back(tag_ + " destroy"); }

private:
    Calls& calls_;
    std::string tag_;
};

TEST(Component, LifecycleCallsInOrder) {
    Calls calls;  // outlives the engine, whose teardown still reports
    Engine engine;
    Node& node = engine.CreateNode("n");
    node.AddComponent<Lifecycle>(calls, "a");
    // The first frame adds both start and update; a component does not wait another frame for its
    // first update.
    engine.Step();
    node.SetActive(false);
    engine.Step();  // no update while inactive
    // Activating again repeats enable but not awake or start, so the expected list has two enables
    // and a single awake and start.
    node.SetActive(true);
    engine.Step();
    // The Step after this adds disable and destroy but no third update: a node marked for
    // destruction is not updated again.
    engine.Destroy(node);
    engine.Step();
    std::vector<std::string> expected = {"a awake",  "a enable",  "a start",
                                         "a update", "a disable", "a enable",
                                         "a update", "a disable", "a destroy"};
    EXPECT_EQ(calls.lines, expected);
}

TEST(Component, AwakeWaitsUntilAnInactiveNodeIsActivated) {
    Calls calls;  // outlives the engine, whose teardown still reports
    Engine engine;
    Node& parent = engine.CreateNode("p");
    parent.SetActive(false);
    Node& child = engine.CreateNode("c", &parent);
    // The child itself is not switched off; the inactive parent is enough to hold back its
    // callbacks, even across a Step.
    child.AddComponent<Lifecycle>(calls, "c");
    engine.Step();
    EXPECT_TRUE(calls.lines.empty());
    // Awake and enable run inside this call. Start is missing from the expected list because it
    // needs a Step, and none follows.
    parent.SetActive(true);
    std::vector<std::string> expected = {"c awake", "c enable"};
    EXPECT_EQ(calls.lines, expected);
}

TEST(Component, UpdatesInCreationOrder) {
    Calls calls;  // outlives the engine, whose teardown still reports
    Engine engine;
    // The node names are the reverse of their creation order. Updating node by node would give 2,
    // 1, 3 or 1, 3, 2, so the expected 1, 2, 3 can come only from the order in which the
    // components were added.
    Node& late = engine.CreateNode("late");
    Node& early = engine.CreateNode("early");
    early.AddComponent<Lifecycle>(calls, "1");
    late.AddComponent<Lifecycle>(calls, "2");
    early.AddComponent<Lifecycle>(calls, "3");
    engine.Step();
    // Drops the awake, enable and start lines of the first frame, leaving the second frame's
    // updates alone to compare.
    calls.lines.clear();
    engine.Step();
    std::vector<std::string> expected = {"1 update", "2 update", "3 update"};
    EXPECT_EQ(calls.lines, expected);
}

TEST(Node, DeferredDestructionAndHandles) {
    Calls calls;
    Engine engine;
    Node& root = engine.CreateNode("root");
    Node& child = engine.CreateNode("child", &root);
    Lifecycle& c = child.AddComponent<Lifecycle>(calls, "c");
    Ref<Node> childRef(child);
    Ref<Lifecycle> compRef(c);
    // Only the root is named here, yet the child and its component must go with it. The handles
    // notice this by themselves, while the plain references root, child and c dangle after the
    // Step.
    engine.Destroy(root);
    EXPECT_TRUE(childRef);  // destruction waits for the end of the frame
    engine.Step();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_EQ(engine.Find("root"), nullptr);
}

TEST(Node, DestroyingOneComponentKeepsTheNode) {
    Calls calls;  // outlives the engine, whose teardown still reports
    Engine engine;
    Node& node = engine.CreateNode("n");
    Lifecycle& a = node.AddComponent<Lifecycle>(calls, "a");
    node.AddComponent<Lifecycle>(calls, "b");
    Ref<Lifecycle> ra(a);
    // Passing a component rather than a node removes just that component. The node's own list and
    // the engine-wide count must both drop from 2 to 1, or the two have come apart.
    engine.Destroy(a);
    engine.Step();
    EXPECT_FALSE(ra);
    EXPECT_EQ(node.components().size(), 1u);
    EXPECT_EQ(engine.componentCount(), 1u);
}

// A leading slash ties the first name to a root node, and Find on a node searches from that node.
// Names may contain spaces, since the slash alone separates them. A path that matches nothing, or
// an empty one, gives null.
TEST(Node, FindsByPath) {
    Engine engine;
    Node& main = engine.CreateNode("MainBoard");
    Node& player = engine.CreateNode("PlayerBoard", &main);
    Node& ui = engine.CreateNode("UI Root");
    Node& menu = engine.CreateNode("MainMenuGUI", &ui);
    EXPECT_EQ(engine.Find("/MainBoard/PlayerBoard"), &player);
    EXPECT_EQ(engine.Find("UI Root/MainMenuGUI"), &menu);
    EXPECT_EQ(engine.Find("PlayerBoard"), &player);   // anywhere without a leading slash
    EXPECT_EQ(engine.Find("/PlayerBoard"), nullptr);  // but not a root
    EXPECT_EQ(main.Find("PlayerBoard"), &player);
    EXPECT_EQ(engine.Find("/MainBoard/Nothing"), nullptr);
    EXPECT_EQ(engine.Find(""), nullptr);
    EXPECT_EQ(player.path(), "/MainBoard/PlayerBoard");
}

TEST(Node, MissingRequiredPathIsReported) {
    std::ostringstream diag;
    Engine::Options options;
    // The engine writes to this stream through a plain pointer, so the stream is declared first
    // and destroyed last.
    options.diagnostics = &diag;
    Engine engine(std::move(options));
    // Require returns null like Find does, but also writes the path it looked for to the
    // diagnostics stream.
    EXPECT_EQ(engine.Require("/MainBoard/OtherBoard"), nullptr);
    EXPECT_NE(diag.str().find("/MainBoard/OtherBoard"), std::string::npos);
}

TEST(Node, WorldTransformAndReparenting) {
    Engine engine;
    Node& a = engine.CreateNode("a");
    a.localPosition = {10, 0, 0};
    a.localScale = {2, 2, 2};
    Node& b = engine.CreateNode("b", &a);
    b.localPosition = {1, 1, 0};
    // The parent's scale applies before its position is added: x is 10 + 2 * 1 = 12 and y is 0 + 2
    // * 1 = 2.
    Vec3 w = b.worldPosition();
    EXPECT_FLOAT_EQ(w.x, 12);
    EXPECT_FLOAT_EQ(w.y, 2);

    Node& c = engine.CreateNode("c");
    c.localPosition = {-5, 0, 0};
    // To stay at x = 12 under a parent at -5, the local x becomes 12 + 5 = 17. The local scale
    // becomes 2, because the new parent no longer supplies the doubling.
    b.SetParent(&c);  // keeps its place in the world
    Vec3 w2 = b.worldPosition();
    EXPECT_NEAR(w2.x, 12, 1e-4);
    EXPECT_NEAR(w2.y, 2, 1e-4);
    EXPECT_NEAR(b.localPosition.x, 17, 1e-4);
    EXPECT_NEAR(b.localScale.x, 2, 1e-4);

    // Here the local x of 17 stays, so the node moves in the world, to 10 + 2 * 17 = 44.
    b.SetParent(&a, false);  // keeps its local transform
    EXPECT_NEAR(b.localPosition.x, 17, 1e-4);
    EXPECT_EQ(b.parent(), &a);

    // The call is refused and changes nothing, so a remains a root. Accepting it would make a
    // cycle in the tree, and a walk up the parents would not end.
    a.SetParent(&b);  // a node cannot go under its own child
    EXPECT_EQ(a.parent(), nullptr);
}

TEST(Node, RotationFollowsTheSceneConvention) {
    // A positive x angle tilts the view down; a positive y angle turns it to the right.
    Mat4 down = Mat4::Rotation({90, 0, 0});
    Vec3 f = down.TransformDirection({0, 0, 1});
    EXPECT_NEAR(f.y, -1, 1e-5);
    Mat4 right = Mat4::Rotation({0, 90, 0});
    Vec3 g = right.TransformDirection({0, 0, 1});
    EXPECT_NEAR(g.x, 1, 1e-5);
    Vec3 t, e, s;
    // Takes a composed matrix apart again. The angles must come back in degrees as they went in,
    // with no spill into the third one.
    Decompose(Mat4::TRS({1, 2, 3}, {17.5f, 16.5f, 0}, {1, 1, 1}), t, e, s);
    EXPECT_NEAR(e.x, 17.5f, 1e-3);
    EXPECT_NEAR(e.y, 16.5f, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
}

TEST(Node, TheWrittenOutLocalMatrixIsExactlyTheProductOfItsParts) {
    // TRS is the product Translation * Rotation * Scale worked out by hand; a slip in a sign or
    // a term would move turned pictures and misplace clicks on them.
    struct Case {
        Vec3 t, e, s;
    };
    // The rows go from identity through uneven and negative scales and turns about one axis to all
    // three at once. The last has angles beyond a full turn, such as 456.7, and large offsets.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{1, -2, 3}, {0, 0, 0}, {2, 0.5f, -1}},
        {{4, 5, 6}, {30, 0, 0}, {1, 1, 1}},
        {{0, 0, 0}, {0, -75, 0}, {1.5f, 1.5f, 1}},
        {{-7, 0.25f, 2}, {0, 0, 212}, {3, 2, 1}},
        {{17.5f, 16.5f, 0}, {17.5f, 16.5f, -40}, {0.01f, 3.5f, 2}},
        {{1e3f, -1e3f, 5}, {-123.4f, 456.7f, 89.1f}, {-2, 7, 0.3f}},
    };
    for (const Case& c : cases) {
        const Mat4 product = Mat4::Translation(c.t) * Mat4::Rotation(c.e) * Mat4::Scale(c.s);
        const Mat4 trs = Mat4::TRS(c.t, c.e, c.s);
        for (int i = 0; i < 16; ++i) {
            // EXPECT_FLOAT_EQ allows 4 units in the last place, as the two ways of multiplying may
            // round differently.
            EXPECT_FLOAT_EQ(trs.m[std::size_t(i)], product.m[std::size_t(i)])
                << "element " << i << " of t (" << c.t.x << ", " << c.t.y << ", " << c.t.z
                << "), e (" << c.e.x << ", " << c.e.y << ", " << c.e.z << ")";
        }
    }
}

TEST(Scene, ChangeKeepsPersistentObjectsAndRefusesUnknownNames) {
    std::ostringstream diag;
    Engine::Options options;
    options.diagnostics = &diag;
    Engine engine(std::move(options));
    engine.RegisterScene("One", [](Engine& e) { e.CreateNode("inOne"); });
    engine.RegisterScene("Two", [](Engine& e) { e.CreateNode("inTwo"); });
    // Builds the scene within this call, so the nodes made next are added beside inOne, not
    // replaced by it.
    ASSERT_TRUE(engine.LoadSceneNow("One"));
    Node& keeper = engine.CreateNode("keeper");
    engine.CreateNode("child", &keeper);
    // Keeping a node keeps what hangs below it: the child is not marked itself, but is still found
    // under keeper after the change.
    engine.DontDestroyOnLoad(keeper);
    EXPECT_TRUE(engine.LoadScene("Two"));
    EXPECT_TRUE(engine.Find("inOne"));  // the change waits for the end of the frame
    engine.Step();
    EXPECT_FALSE(engine.Find("inOne"));
    EXPECT_TRUE(engine.Find("inTwo"));
    EXPECT_TRUE(engine.Find("/keeper/child"));
    EXPECT_EQ(engine.sceneName(), "Two");

    // An unregistered name is turned down at once with false, and no change is queued: the next
    // Step leaves scene Two in place.
    EXPECT_FALSE(engine.LoadScene("NoSuchScene"));
    engine.Step();
    EXPECT_EQ(engine.sceneName(), "Two");
    EXPECT_NE(diag.str().find("NoSuchScene"), std::string::npos);
}

struct Settings {
    int value = 0;
};

TEST(Engine, TwoEnginesKeepSeparateSharedObjects) {
    Engine first;
    Engine second;
    // The object is looked up by its type, and the function makes it when the engine has none.
    // With storage common to both engines, the second call would overwrite the 1.
    first.Shared<Settings>([] { return std::make_unique<Settings>(); }).value = 1;
    second.Shared<Settings>([] { return std::make_unique<Settings>(); }).value = 2;
    EXPECT_EQ(first.GetShared<Settings>()->value, 1);
    EXPECT_EQ(second.GetShared<Settings>()->value, 2);
    // Neither constructing the second engine nor using its shared objects makes it current; its
    // Step does.
    EXPECT_EQ(&Engine::Current(), &first);
    second.Step();
    EXPECT_EQ(&Engine::Current(), &second);

    Settings outside;
    // The engine hands back this very address, not a copy. The local is declared after the engines
    // and so dies before them; setting null below drops the pointer in time.
    first.SetShared(&outside);
    EXPECT_EQ(first.GetShared<Settings>(), &outside);
    // The type is spelled out because it cannot be deduced from nullptr.
    first.SetShared<Settings>(nullptr);
    EXPECT_EQ(first.GetShared<Settings>(), nullptr);
}

TEST(Engine, SameSeedSameDraws) {
    Engine::Options a, b;
    a.seed = b.seed = 1234;
    Engine ea(std::move(a)), eb(std::move(b));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ea.random().Range(0, 7), eb.random().Range(0, 7));
    // The upper bound is excluded, so equal bounds leave nothing to draw; these and reversed
    // bounds give the lower one.
    EXPECT_EQ(ea.random().Range(5, 5), 5);
    EXPECT_EQ(ea.random().Range(5, 3), 5);
    // Range(0, 4) yields 0 to 3, which fits the four counters. An even spread puts 40000 / 4 =
    // 10000 in each; chance alone strays by about 87, so 400 is a wide margin, and the fixed seed
    // makes the result repeatable.
    int counts[4] = {};
    for (int i = 0; i < 40000; ++i)
        ++counts[ea.random().Range(0, 4)];
    for (int c : counts)
        EXPECT_NEAR(c, 10000, 400);
}

TEST(Input, LatchedOncePerFrame) {
    Engine engine;
    // Events queued between frames become visible in the next Step. Both keys are kept, not just
    // the later one, and the down flags last a single frame.
    engine.inputQueue().PressKey(Key::Left);
    engine.inputQueue().PressKey(Key::Up);
    engine.inputQueue().MouseDown({10, 20});
    engine.Step();
    EXPECT_TRUE(engine.input().GetKeyDown(Key::Left));
    EXPECT_TRUE(engine.input().GetKeyDown(Key::Up));
    EXPECT_FALSE(engine.input().GetKeyDown(Key::Right));
    EXPECT_TRUE(engine.input().mouseButtonDown);
    engine.Step();
    EXPECT_FALSE(engine.input().GetKeyDown(Key::Left));
    EXPECT_FALSE(engine.input().mouseButtonDown);
    EXPECT_EQ(engine.input().mousePosition, (Vec2{10, 20}));  // position stays
}

TEST(Camera, ScreenRaysPickTheNodeUnderThePoint) {
    Engine engine;
    // The screen size sets the scale: 600 pixels over 6 units is 100 pixels per unit, with the
    // centre at (400, 300).
    engine.screen() = {800, 600, {0, 0, 800, 600}};
    Node& camNode = engine.CreateNode("cam");
    camNode.localPosition = {0, 0, -10};
    Camera& cam = camNode.AddComponent<Camera>();
    cam.orthographicSize = 3;  // 6 units high, 8 wide
    Node& target = engine.CreateNode("target");
    target.localPosition = {2, 1, 0};
    target.collider = Collider{};
    Vec3 p = cam.WorldToScreenPoint({2, 1, 0});
    EXPECT_NEAR(p.x, 400 + 2 * 100, 1e-3);
    EXPECT_NEAR(p.y, 300 + 1 * 100, 1e-3);
    // Depth is measured from the camera, 0 - (-10) = 10.
    EXPECT_NEAR(p.z, 10, 1e-3);

    auto hit = SphereCast(engine, cam.ScreenPointToRay({p.x, p.y}), 0.5f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, &target);
    // 0.9 units beside the unit box: within a 0.5 sphere, but not beside it by 1.1.
    EXPECT_TRUE(SphereCast(engine, cam.ScreenPointToRay({p.x + 90, p.y}), 0.5f));
    // The box reaches 0.5 from its centre. At 90 pixels the ray passes 0.4 from its side, inside
    // the radius of 0.5; at 110 pixels the gap is 0.6.
    EXPECT_FALSE(SphereCast(engine, cam.ScreenPointToRay({p.x + 110, p.y}), 0.5f));
    // An inactive node is skipped by the cast even though its collider is still set.
    target.SetActive(false);
    EXPECT_FALSE(SphereCast(engine, cam.ScreenPointToRay({p.x, p.y}), 0.5f));
}

TEST(Camera, TurnedCameraProjectsThroughItsRotation) {
    Engine engine;
    engine.screen() = {600, 600, {0, 0, 600, 600}};
    Node& camNode = engine.CreateNode("cam");
    camNode.localEulerAngles = {0, 0, 90};  // rolled a quarter turn
    Camera& cam = camNode.AddComponent<Camera>();
    cam.orthographicSize = 10;
    Vec3 p = cam.WorldToScreenPoint({0, 5, 0});  // up in the world is to the right on screen
    // 600 pixels over 20 units is 30 pixels per unit, so 5 units make 150 pixels. Ignoring the
    // roll would move y instead of x.
    EXPECT_NEAR(p.x, 300 + 150, 1e-2);
    EXPECT_NEAR(p.y, 300, 1e-2);
    // Adding the component enters the camera in the engine's list, and destroying its node takes
    // it out, so the list keeps no dead camera.
    EXPECT_EQ(engine.cameras().size(), 1u);
    engine.Destroy(camNode);
    engine.Step();
    EXPECT_TRUE(engine.cameras().empty());
}

}  // namespace
