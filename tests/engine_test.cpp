/*
 * Exercises the engine underneath the game: behaviour hooks and their order, object lookup,
 * pointer input, sequences, tweens, random draws, the key-value store, the log file and sprite
 * data. Engine tests build a scene through the fixture, step frames and compare the trace
 * collected in gLog, which must be cleared before the part that is to be compared. The store and
 * log tests work on real files in a temporary folder and fork a child process where a kill or
 * crash is part of the check.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/ui/SpriteInfo.h"

namespace {
std::vector<std::string> gLog;

// Writes its tag and the hook name for the seven hooks, so that one vector shows the order across
// several objects. The tag is set after Add, which works in a scene builder because the hooks run
// only once building is done.
class Recorder : public BehaviourOf<Recorder> {
public:
    std::string tag;
    void OnCreate() override { gLog.push_back(tag + ".create"); }
    void OnEnable() override { gLog.push_back(tag + ".enable"); }
    void OnStart() override { gLog.push_back(tag + ".start"); }
    void OnFrame() override { gLog.push_back(tag + ".frame"); }
    void OnAfterFrame() override { gLog.push_back(tag + ".after"); }
    void OnDisable() override { gLog.push_back(tag + ".disable"); }
    void OnDestroy() override { gLog.push_back(tag + ".destroy"); }
};

// Has no hooks; it serves as the owner on which sequences are started.
class Runner : public BehaviourOf<Runner> {};

// A behaviour whose member sequence is run on another object's behalf.
class Talker : public BehaviourOf<Talker> {
public:
    int lines = 0;
    // Runs up to the first wait as soon as it is started, so lines is 1 right away. The counter
    // behind `after` belongs to the test and has to outlive the sequence.
    Seq Talk(int* after) {
        ++lines;
        co_await NextFrame{};
        co_await WaitSeconds{1};
        ++lines;  // the behaviour is gone by now: this must not run
        *after += 1;
    }
};

// Hooks of one kind only: the frame leaves such behaviours out of the other steps.
class Starter : public BehaviourOf<Starter> {
public:
    std::string tag;
    void OnStart() override { gLog.push_back(tag + ".start"); }
};

// Does something to the tree from its frame hook.
class Switcher : public BehaviourOf<Switcher> {
public:
    std::function<void()> act;
    void OnFrame() override {
        // The action is taken out of the member before it is called, so it runs in one frame only.
        if (act) std::exchange(act, nullptr)();
    }
};

class Lays : public BehaviourOf<Lays> {
public:
    std::string tag;
    void OnLayout() override { gLog.push_back(tag + ".layout"); }
};

struct EngineTest : ::testing::Test {
    void SetUp() override {
        InstallEngine();
        ResetEngine();
        gLog.clear();
    }
    void TearDown() override { ResetEngine(); }
    void Frames(int n, float dt = 1.0f / 60) {
        // At the default step 60 frames are one second, which is how the waits below are counted.
        for (int i = 0; i < n; ++i) {
            StepFrame(dt);
        }
    }
    // Returns the first root, or null for an empty scene. The world owns the object, so the
    // pointer ends with a destroy or the next scene load. Calling it again replaces the scene of
    // the same name.
    SceneObject* BuildScene(std::function<void(World&)> fn) {
        World::main().RegisterScene("T", std::move(fn));
        World::main().LoadSceneNow("T");
        return World::main().roots().empty() ? nullptr : World::main().roots().front().get();
    }
};
}  // namespace

TEST_F(EngineTest, HooksRunInTheDocumentedOrder) {
    SceneObject* root = BuildScene([](World& w) {
        auto* r = w.CreateRoot("root");
        r->Add<Recorder>()->tag = "a";
        auto* hidden = r->AddChild("hidden");
        hidden->Add<Recorder>()->tag = "h";
        hidden->SetActive(false);
        r->AddChild("b")->Add<Recorder>()->tag = "b";
    });
    // Building: every create before any enable; the inactive child gets nothing yet.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.create", "b.create", "a.enable", "b.enable"}));
    gLog.clear();
    Frames(1);
    // Start comes directly before a behaviour's own first frame, not in a pass of its own. The
    // after hooks wait until all frame hooks have run.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.start", "a.frame", "b.start", "b.frame", "a.after", "b.after"}));
    gLog.clear();
    root->Child("hidden")->SetActive(true);
    // Switching an object on runs its create and enable inside the SetActive call, without waiting
    // for a frame.
    EXPECT_EQ(gLog, (std::vector<std::string>{"h.create", "h.enable"}));
    gLog.clear();
    root->SetActive(false);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.disable", "h.disable", "b.disable"}));
    gLog.clear();
    root->SetActive(true);
    Frames(1);
    // Enable runs again after a pause, but start does not: a and b have had theirs. The child h
    // was switched on and off without a frame in between, so its start is still due.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.enable", "h.enable", "b.enable", "a.frame", "h.start", "h.frame",
                                              "b.frame", "a.after", "h.after", "b.after"}));
    gLog.clear();
    World::main().Destroy(root);
    // All disables come before the first destroy, so no object is torn down while another one in
    // the tree is still enabled.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.disable", "h.disable", "b.disable", "a.destroy", "h.destroy",
                                              "b.destroy"}));
}

TEST_F(EngineTest, BehavioursLackingAHookKeepTheirPlaceForTheHooksTheyHave) {
    SceneObject* root = BuildScene([](World& w) {
        auto* r = w.CreateRoot("root");
        r->Add<Recorder>()->tag = "a";
        auto* hidden = r->AddChild("hidden");
        hidden->Add<Starter>()->tag = "s";
        hidden->SetActive(false);
        r->AddChild("b")->Add<Recorder>()->tag = "b";
    });
    // The second frame matters: by then the behaviours have started and those without a frame hook
    // are no longer visited.
    Frames(2);
    gLog.clear();
    // Switched on after the steps stopped visiting hook-less behaviours: it still starts in its place.
    root->Child("hidden")->SetActive(true);
    root->AddChild("c")->Add<Recorder>()->tag = "c";
    // Drops the create and enable lines of c, which ran before its tag was set.
    gLog.clear();
    Frames(1);
    // The starter sits between a and b in the tree and must start there, even though it has no
    // frame or after hook to log.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.frame", "s.start", "b.frame", "c.start", "c.frame", "a.after",
                                              "b.after", "c.after"}));
}

// The steps visit only what is awake; what a hook wakes or puts to sleep
// further down the list still counts in the same frame, as it did in a walk of all.
TEST_F(EngineTest, AHookThatWakesOrHidesLaterBehavioursChangesTheSameFrame) {
    Switcher* sw = nullptr;
    SceneObject* root = BuildScene([&](World& w) {
        auto* r = w.CreateRoot("root");
        r->Add<Recorder>()->tag = "a";
        sw = r->AddChild("switch")->Add<Switcher>();
        auto* hidden = r->AddChild("hidden");
        hidden->Add<Recorder>()->tag = "h";
        hidden->SetActive(false);
        r->AddChild("b")->Add<Recorder>()->tag = "b";
        auto* off = r->AddChild("off")->Add<Recorder>();
        off->tag = "o";
        off->SetEnabled(false);
    });
    Frames(2);
    struct Case {
        std::function<void()> act;
        std::vector<std::string> frame;
    };
    // The cases build on one another: h, woken in the first, is still awake in the later ones, and
    // b stays hidden after the second. For the last one there is an enable but no create, because
    // a disabled behaviour on an active object was already created when the scene was loaded.
    const Case cases[] = {
        {[&] { root->Child("hidden")->SetActive(true); },
         {"a.frame", "h.create", "h.enable", "h.start", "h.frame", "b.frame", "a.after", "h.after", "b.after"}},
        {[&] { root->Child("b")->SetActive(false); }, {"a.frame", "b.disable", "h.frame", "a.after", "h.after"}},
        {[&] { root->Child("off")->Get<Recorder>()->SetEnabled(true); },
         {"a.frame", "o.enable", "h.frame", "o.start", "o.frame", "a.after", "h.after", "o.after"}},
    };
    for (const Case& c : cases) {
        // The switcher stands before the objects it changes, so the same frame pass has yet to
        // reach them.
        sw->act = c.act;
        gLog.clear();
        Frames(1);
        EXPECT_EQ(gLog, c.frame);
    }
}

TEST_F(EngineTest, LayoutRunsChildrenBeforeParentsAndFollowsTheTree) {
    SceneObject* p = BuildScene([](World& w) {
        auto* r = w.CreateRoot("p");
        r->Add<Lays>()->tag = "p";
        r->AddChild("c")->Add<Lays>()->tag = "c";
        w.CreateRoot("q")->Add<Lays>()->tag = "q";
    });
    SceneObject* q = World::main().Find("q");
    // Every step changes the tree left by the one before. Moving c under q makes it lay out just
    // before q, and hiding q silences c along with it.
    struct Step {
        std::function<void()> change;
        std::vector<std::string> layouts;
    } steps[] = {
        {[] {}, {"c.layout", "p.layout", "q.layout"}},
        {[&] { p->Child("c")->SetParent(q); }, {"p.layout", "c.layout", "q.layout"}},
        {[&] { q->SetActive(false); }, {"p.layout"}},
        {[&] { p->Get<Lays>()->SetEnabled(false); }, {}},
        {[&] { q->SetActive(true); }, {"c.layout", "q.layout"}},
        {[&] { World::main().Destroy(q->Child("c")); }, {"q.layout"}},
        // Objects that do not lay out come and go; one that does joins where it stands.
        {[&] { q->AddChild("plain")->Add<Runner>(); }, {"q.layout"}},
        {[&] { q->AddChild("d")->Add<Lays>()->tag = "d"; }, {"d.layout", "q.layout"}},
        {[&] { World::main().Destroy(q->Child("plain")); }, {"d.layout", "q.layout"}},
    };
    for (auto& step : steps) {
        step.change();
        // Cleared after the change, so that only the layout pass of the next frame is compared.
        gLog.clear();
        Frames(1);
        EXPECT_EQ(gLog, step.layouts);
    }
}

// A path names the first object of each name along it, as the tree stands now.
TEST_F(EngineTest, FindFollowsObjectsAddedDestroyedAndMoved) {
    SceneObject* p = BuildScene([](World& w) {
        auto* r = w.CreateRoot("p");
        r->AddChild("row")->AddChild("a");
        r->AddChild("row")->AddChild("b");
    });
    World& w = World::main();
    // Names the object found by its first child, because the rows share one name; a childless
    // object gives its own name and a failed lookup a dash.
    auto named = [&](std::string_view path) {
        SceneObject* o = w.Find(path);
        return o ? o->children().empty() ? o->name : o->children().front()->name : std::string("-");
    };
    EXPECT_EQ(named("p/row"), "a");
    // The search does not go back: it settles on the first row, which holds a, and does not try
    // the second one for b.
    EXPECT_EQ(named("p/row/b"), "-");
    w.Destroy(p->Child("row"));
    EXPECT_EQ(named("p/row"), "b");
    EXPECT_EQ(named("p/row/b"), "b");
    p->AddChild("row")->AddChild("c");
    EXPECT_EQ(named("p/row"), "b");
    // Asked before the object exists on purpose: if the miss were remembered, the same path would
    // still fail after the child is added.
    EXPECT_EQ(named("p/new"), "-");
    p->AddChild("new");
    EXPECT_EQ(named("p/new"), "new");
    p->Child("row")->SetAsLastSibling();
    // The row holding b moved behind the one holding c, so the same path now names the other
    // object.
    EXPECT_EQ(named("p/row"), "c");
    EXPECT_EQ(named("p/row/b"), "-");
}

TEST_F(EngineTest, AnEventSystemSwitchedOnOrAddedLaterTakesTaps) {
    struct Tappable : BehaviourOf<Tappable> {
        bool TakesPointer() const override { return true; }
        void OnPointerClick() override { gLog.push_back("click"); }
    };
    SceneObject* root = BuildScene([](World& w) {
        auto* r = w.CreateRoot("root");
        // The only event system starts disabled. A click is delivered while one is enabled on an
        // active object, and the return value tells whether that was so.
        r->Add<EventSystem>()->SetEnabled(false);
        w.CreateRoot("button")->Add<Tappable>();
    });
    SceneObject* button = World::main().Find("button");
    Frames(1);
    EXPECT_FALSE(EventSystem::ClickObject(button));
    root->Get<EventSystem>()->SetEnabled(true);
    EXPECT_TRUE(EventSystem::ClickObject(button));
    root->SetActive(false);
    EXPECT_FALSE(EventSystem::ClickObject(button));
    // Added to a running scene while the first one is hidden; the click must find it without a new
    // scene load.
    World::main().CreateRoot("later")->Add<EventSystem>();
    EXPECT_TRUE(EventSystem::ClickObject(button));
    EXPECT_EQ(gLog, (std::vector<std::string>{"click", "click"}));
}

// What a bot finds under its finger before a frame is what the frame's dispatch hits,
// unless the tree changed in between; nothing found is kept into the next frame.
TEST_F(EngineTest, AHitTestSeesTheTreeAsItIsNow) {
    // Moving itself in the press makes a remembered hit wrong: whoever kept the result would still
    // find the button at the old place.
    struct Press : BehaviourOf<Press> {
        bool TakesPointer() const override { return true; }
        void OnPointerDown() override {
            gLog.push_back("down");
            object()->rect.anchoredPosition.x += 300;  // out from under the finger
        }
    };
    SceneObject* button = nullptr;
    SceneObject* cover = nullptr;
    BuildScene([&](World& w) {
        w.CreateRoot("EventSystem")->Add<EventSystem>();
        button = w.CreateRoot("button");
        button->Add<Image>();
        button->Add<Press>();
        cover = w.CreateRoot("cover");
        cover->Add<Image>();
        cover->SetActive(false);
    });
    // Taken once, before anything moves, and used as the finger's place throughout. The cover has
    // the same default rectangle and is created later, so it lies on top of the button when shown.
    const Vec2 at = button->WorldRect().Center();
    Frames(1);
    Finger finger;
    // The callback runs before the frame's dispatch, which is where a bot looks and taps. The
    // finger steps first, so a tap begun in an earlier frame goes on.
    auto frame = [&](const std::function<void()>& look) {
        StepFrame(1.0f / 60, [&](float) {
            finger.Step();
            look();
            return true;
        });
    };
    // The cover is shown after the bot looked: the press lands on the cover.
    frame([&] {
        EXPECT_EQ(EventSystem::HitTest(at), button);
        cover->SetActive(true);
        finger.Tap(at);
    });
    // Gives the tap a further frame to go on. The log is still empty, so the button behind the
    // cover got nothing.
    frame([] {});
    EXPECT_TRUE(gLog.empty());
    // The press moves the button away: the next frame finds nothing there.
    cover->SetActive(false);
    frame([&] {
        EXPECT_EQ(EventSystem::HitTest(at), button);
        finger.Tap(at);
    });
    frame([&] { EXPECT_EQ(EventSystem::HitTest(at), nullptr); });
    EXPECT_EQ(gLog, (std::vector<std::string>{"down"}));
}

TEST_F(EngineTest, RefsTurnNullWhenTheTargetIsDestroyedAndCopiesPointIntoTheCopy) {
    struct Holder : BehaviourOf<Holder> {
        Ref<SceneObject> inner;
        Ref<SceneObject> outer;
        // Called for the copy: the map turns references to objects inside the copied tree into
        // their counterparts and leaves the others alone.
        void RemapRefs(const RefMap& m) override {
            m(inner);
            m(outer);
        }
    };
    SceneObject* root = BuildScene([](World& w) { w.CreateRoot("root"); });
    SceneObject* tmpl = root->AddChild("tmpl");
    auto* h = tmpl->Add<Holder>();
    h->inner = tmpl->AddChild("inner");
    h->outer = root;
    SceneObject* copy = World::main().Instantiate(tmpl, root);
    auto* ch = copy->Get<Holder>();
    EXPECT_EQ(ch->inner.get(), copy->Child("inner"));
    // The root lies outside the template, so the copy goes on pointing at the original.
    EXPECT_EQ(ch->outer.get(), root);
    Ref<SceneObject> r(copy);
    World::main().Destroy(copy);
    EXPECT_FALSE(r);
    // Following a reference to a destroyed object throws instead of touching freed memory.
    EXPECT_THROW(r->SetActive(true), MissingReference);
}

TEST_F(EngineTest, DestroyingSiblingsFromAHookDuringActivationIsSafe) {
    struct Clearer : BehaviourOf<Clearer> {
        // Runs in the middle of activating the panel, when the old child is still waiting for its
        // own enable. Destroying it then changes the very child list the activation is working
        // through.
        void OnEnable() override {
            SceneObject* list = object()->Child("list");
            World::main().DestroyChildren(list);
            for (int i = 0; i < 3; ++i) World::main().Instantiate(object()->Child("row"), list)->SetActive(true);
        }
    };
    SceneObject* root = BuildScene([](World& w) {
        auto* r = w.CreateRoot("panel");
        r->AddChild("list")->AddChild("old")->Add<Recorder>()->tag = "old";
        auto* row = r->AddChild("row");
        row->Add<Recorder>()->tag = "row";
        row->SetActive(false);
        r->Add<Clearer>();
        // Hidden at first, so that the activation under test happens in the SetActive call below
        // and not during the load.
        r->SetActive(false);
    });
    gLog.clear();
    root->SetActive(true);
    Frames(1);
    EXPECT_EQ(root->Child("list")->children().size(), 3u);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "row.enable"), 3);
    // The old child was destroyed before its turn, so it must not be enabled afterwards.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "old.enable"), 0);
}

TEST_F(EngineTest, SequenceStopsAtItsNextWaitWhenItsObjectBecomesInactive) {
    SceneObject* root = BuildScene([](World& w) { w.CreateRoot("root")->Add<Runner>(); });
    int steps = 0;
    // The lambda is kept in a variable because the sequence goes on using its captures after the
    // call has returned.
    auto seq = [&]() -> Seq {
        ++steps;
        co_await WaitSeconds{0.5};
        ++steps;
        co_await NextFrame{};
        ++steps;
    };
    root->Get<Runner>()->StartSequence(seq());
    EXPECT_EQ(steps, 1);
    // About 0.17 s of the 0.5 s wait, so the sequence is still waiting when its object is hidden.
    Frames(10);
    root->SetActive(false);
    Frames(60);
    root->SetActive(true);
    Frames(60);
    // Hiding ends the sequence for good: it does not go on when the object returns, and none is
    // left running.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(World::main().runningSequences(), 0u);
}

// Whether it was awaited inside another sequence or started for it, a behaviour's member
// sequence ends with the behaviour, and so does the sequence waiting on it.
TEST_F(EngineTest, AMemberSequenceStopsWhenItsBehaviourIsDestroyedWhereverItRuns) {
    for (bool nested : {true, false}) {
        // Names the variant in failure messages, since both share the checks below.
        SCOPED_TRACE(nested ? "awaited" : "started for it");
        SceneObject* root = BuildScene([](World& w) {
            w.CreateRoot("root")->Add<Runner>();
            w.CreateRoot("tv")->Add<Talker>();
        });
        Talker* talker = World::main().Find("tv")->Get<Talker>();
        int after = 0, callerAfter = 0;
        auto caller = [&](Talker* t) -> Seq {
            co_await t->Talk(&after);
            ++callerAfter;
        };
        Runner* runner = root->Get<Runner>();
        // In both variants the runner starts the sequence, while the member sequence itself
        // belongs to the talker. Only the talker is destroyed, so the runner being alive must not
        // keep it going.
        runner->StartSequence(nested ? caller(talker) : talker->Talk(&after));
        EXPECT_EQ(talker->lines, 1);
        World::main().Destroy(talker->object());
        // Two seconds, well past the one-frame and one-second waits in Talk.
        Frames(120);
        EXPECT_EQ(after, 0);
        // When nested, the caller has to end as well; carrying on would mean treating the cut-off
        // sequence as finished.
        EXPECT_EQ(callerAfter, 0);
        EXPECT_EQ(World::main().runningSequences(), 0u);
    }
}

TEST_F(EngineTest, NestedSequenceThatEndsWithoutWaitingLetsTheCallerGoOnInTheSameFrame) {
    SceneObject* root = BuildScene([](World& w) { w.CreateRoot("root")->Add<Runner>(); });
    std::vector<std::pair<std::string, long long>> trace;
    auto quick = [&]() -> Seq {
        trace.emplace_back("quick", Time::frameCount);
        co_return;
    };
    auto slow = [&]() -> Seq {
        trace.emplace_back("slow", Time::frameCount);
        co_await NextFrame{};
        trace.emplace_back("slow-end", Time::frameCount);
    };
    // Two callers deep: when the slow one ends, both go on in that frame,
    // and the next wait of the outermost holds until the frame after.
    auto middle = [&]() -> Seq {
        co_await slow();
        trace.emplace_back("after-slow", Time::frameCount);
    };
    auto outer = [&]() -> Seq {
        co_await quick();
        trace.emplace_back("after-quick", Time::frameCount);
        co_await middle();
        trace.emplace_back("after-middle", Time::frameCount);
        co_await NextFrame{};
        trace.emplace_back("end", Time::frameCount);
    };
    Frames(1);
    // The sequence is started between frames, so its first part runs at once under this frame
    // number.
    long long f = Time::frameCount;
    root->Get<Runner>()->StartSequence(outer());
    Frames(3);
    // Frame f covers everything up to the wait in slow, f + 1 the way back out through both
    // callers, and f + 2 the part after the outermost wait. One extra frame per nesting level
    // would shift the later entries.
    std::vector<std::pair<std::string, long long>> want{{"quick", f},          {"after-quick", f},      {"slow", f},
                                                        {"slow-end", f + 1},   {"after-slow", f + 1},   {"after-middle", f + 1},
                                                        {"end", f + 2}};
    EXPECT_EQ(trace, want);
    EXPECT_EQ(World::main().runningSequences(), 0u);
}

TEST_F(EngineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    SceneObject* root = BuildScene([](World& w) { w.CreateRoot("root")->Add<Runner>(); });
    bool game = false, real = false;
    // A coroutine lambda must outlive its coroutine: keep them named.
    auto gameWait = [&]() -> Seq {
        co_await WaitSeconds{0.5};
        game = true;
    };
    auto realWait = [&]() -> Seq {
        co_await WaitRealSeconds{0.5};
        real = true;
    };
    root->Get<Runner>()->StartSequence(gameWait());
    root->Get<Runner>()->StartSequence(realWait());
    Time::timeScale = 0;
    // Two seconds of frames, but with a time scale of 0 no game time passes, so only the real-time
    // wait can end.
    Frames(120);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::timeScale = 1;
    // One frame more than the 30 that make up 0.5 s, so that rounding in the summed steps does not
    // matter.
    Frames(31);
    EXPECT_TRUE(game);
}

TEST_F(EngineTest, OnePressSatisfiesOnlyOneOfTwoWaitsWhenTheFirstLetsAFramePass) {
    SceneObject* root = BuildScene([](World& w) { w.CreateRoot("root")->Add<Runner>(); });
    // The press is tested before waiting, so a press already there is accepted in the same frame.
    // Without the extra frame the second call would see the first press again and both would pass
    // together.
    auto waitPress = [](bool extraFrame) -> Seq {
        while (!Input::AnyPressBegan()) co_await NextFrame{};
        if (extraFrame) co_await NextFrame{};
    };
    int passed = 0;
    auto both = [&]() -> Seq {
        co_await waitPress(true);
        ++passed;
        co_await waitPress(false);
        ++passed;
    };
    root->Get<Runner>()->StartSequence(both());
    Frames(3);
    // The press is set by hand and the world is stepped directly, so the flag is in place when the
    // waiting sequence looks at it.
    Input::BeginFrame();
    Input::pressBegan = true;
    World::main().Frame(1.0f / 60);
    Frames(5);
    EXPECT_EQ(passed, 1);
    Input::BeginFrame();
    Input::pressBegan = true;
    World::main().Frame(1.0f / 60);
    EXPECT_EQ(passed, 2);
}

TEST_F(EngineTest, TweenLoopKinds) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> at;  // value after each whole second
    };
    std::vector<Case> cases{
        {LoopType::Restart, 3, {0, 0, 10}},       // restarts at 0 each loop, ends at the end
        {LoopType::Yoyo, 4, {10, 0, 10, 0}},      // there and back; an even count ends at the start
        {LoopType::Incremental, 3, {10, 20, 30}}, // each loop continues from the last
        {LoopType::Incremental, -1, {10, 20, 30, 40, 50}},
    };
    for (auto& c : cases) {
        // Drops the tween of the case before, whose callbacks refer to that case's own value; the
        // endless one would otherwise still be running.
        ResetEngine();
        float v = 0;
        Tweens::Float(&v, [&] { return v; }, [&](float x) { v = x; }, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        std::vector<float> got;
        for (size_t i = 0; i < c.at.size(); ++i) {
            // Four steps of 0.25 add up to exactly one second in binary, so each reading falls
            // right on a loop boundary.
            for (int k = 0; k < 4; ++k) Tweens::Update(0.25f);
            got.push_back(v);
        }
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.at[i], 1e-3) << "loop type " << static_cast<int>(c.type) << " second " << i + 1;
    }
}

TEST_F(EngineTest, KillingWithoutCompletingLeavesTheValueWhereItStood) {
    int64_t v = 0;
    bool done = false;
    // The address of the value is the key by which Kill finds the tween; the two functions read
    // and write it.
    Tweens::Int64(&v, [&] { return v; }, [&](int64_t x) { v = x; }, 1000, 2).SetEase(Ease::Linear).OnComplete([&] {
        done = true;
    });
    Tweens::Update(0.5f);
    // A quarter of the two seconds in linear motion: 1000 * 0.5 / 2 = 250.
    EXPECT_EQ(v, 250);
    Tweens::Kill(&v, false);
    Tweens::Update(1.0f);
    EXPECT_EQ(v, 250);
    EXPECT_FALSE(done);
    Tweens::Int64(&v, [&] { return v; }, [&](int64_t x) { v = x; }, 5'000'000'000LL, 2);
    Tweens::Kill(&v, true);
    // Completing jumps to the end value without any update. Five thousand million does not fit
    // into 32 bits, so a narrower step on the way would show.
    EXPECT_EQ(v, 5'000'000'000LL);
}

// A seed plays the same career on every C++ library: the game's draws agree
// with GCC's uniform_int_distribution (the desktop's own draws so far), over
// narrow, wide and one-value ranges.
TEST(RandomTest, DrawsAgreeWithGccsDistribution) {
    const std::pair<int64_t, int64_t> ranges[] = {
        {0, 0}, {0, 1}, {-5, 5}, {0, 99}, {1, 1 << 24}, {0, INT64_MAX}, {INT64_MIN, INT64_MAX - 1}, {-3, 1000000007}};
    for (auto [lo, hi] : ranges) {
        // Two generators with the same seed, one for each side. They stay in step only if both
        // sides take the same number of raw values per draw, so a difference there shows up in
        // later draws as well.
        std::mt19937_64 a(42), b(42);
        for (int i = 0; i < 2000; ++i) {
            std::uniform_int_distribution<int64_t> d(lo, hi);
            ASSERT_EQ(Random::Between(a, lo, hi), d(b)) << "[" << lo << ", " << hi << "] draw " << i;
        }
    }
}

TEST(KeyValueStoreTest, FlushedValuesSurviveAndUnflushedAreLostWhenKilled) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("sd-kv-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::string file = (dir / "save.db").string();
    pid_t pid = fork();
    if (pid == 0) {
        KeyValueStore s;
        if (!s.Open(file)) _exit(1);
        s.SetInt("day", 10);
        // This is 2^32, one more than 32 unsigned bits can hold, stored as text.
        s.SetString("enrollment", "4294967296");
        s.Flush();
        s.SetInt("day", 11);
        s.SetString("late", "x");
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to write the
        // values set after the flush.
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Also fails when the child could not open the store, because it then exits normally with code
    // 1.
    ASSERT_TRUE(WIFSIGNALED(status));
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file));
    EXPECT_EQ(s.GetInt("day"), 10);
    EXPECT_EQ(s.GetString("enrollment"), "4294967296");
    EXPECT_FALSE(s.HasKey("late"));
    s.DeleteAll();
    s.SetInt("bgm", 4);
    // Closing writes what is pending: there is no flush before it, yet the reopened store has the
    // new value and no longer the deleted one.
    s.Close();
    ASSERT_TRUE(s.Open(file));
    EXPECT_FALSE(s.HasKey("day"));
    EXPECT_EQ(s.GetInt("bgm"), 4);
    s.Close();
    std::filesystem::remove_all(dir);
}

// A log file takes its plain lines in bursts, yet a warning is on the disk as it is
// logged, with every line before it, and a crash leaves what was logged before it.
TEST(LogTest, AWarningOrACrashLeavesEveryLineLoggedBeforeIt) {
    auto dir = std::filesystem::temp_directory_path() / ("sd-log-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The child must not return into the test program, so each path through it ends in _exit, an
    // abort or a kill. The parent then reads what reached the file.
    auto run = [&](const char* name, bool crash) {
        const std::string file = (dir / name).string();
        pid_t pid = fork();
        if (pid == 0) {
            // Keeps the deliberate abort from leaving a core file behind.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (!Log::OpenFile(file)) _exit(1);
            Log::Write("one");
            Log::Write("two");
            if (crash) std::abort();
            // The kill follows at once, so this line and the two before it must be written out by
            // the time the call returns.
            Log::Warning("three");
            kill(getpid(), SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << name;
        // The process must still die of its own signal: saving the log during an abort may not
        // turn the crash into a normal exit.
        EXPECT_EQ(WTERMSIG(status), crash ? SIGABRT : SIGKILL) << name;
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(run("killed.txt", false), "one\ntwo\nwarning: three\n");
    EXPECT_EQ(run("crashed.txt", true), "one\ntwo\n");
    std::filesystem::remove_all(dir);
}

// A store that was closed writes nowhere: the next flush neither reaches the old file
// nor reports a failed save.
TEST(KeyValueStoreTest, AClosedStoreForgetsItsFile) {
    auto dir = std::filesystem::temp_directory_path() / ("sd-kv-closed-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::string file = (dir / "save.db").string();
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file));
    s.SetInt("day", 10);
    s.Close();
    // An empty file name marks the store as having nowhere to write.
    EXPECT_TRUE(s.file().empty());
    s.SetInt("day", 11);
    s.Flush();
    EXPECT_FALSE(s.writeFailed());
    KeyValueStore reader;
    ASSERT_TRUE(reader.Open(file));
    // The 11 was set after the close and stayed in memory, so the file keeps the 10.
    EXPECT_EQ(reader.GetInt("day"), 10);
    reader.Close();
    std::filesystem::remove_all(dir);
}

// A start with no save makes no file: the first flush that writes makes it, and
// one that fails (a full disk) leaves the next to try again.
TEST(KeyValueStoreTest, ANewSaveIsMadeByItsFirstWrite) {
    auto dir = std::filesystem::temp_directory_path() / ("sd-kv-new-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::string file = (dir / "save.db").string();
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file));
    EXPECT_TRUE(s.isOpen());
    // With nothing to write, a flush counts as successful even though there is no file yet.
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing was written, yet a file was made";
    s.SetInt("day", 10);
    setenv("STREAMER_TEST_FAIL_FLUSH", "1", 1);
    EXPECT_FALSE(s.Flush());
    unsetenv("STREAMER_TEST_FAIL_FLUSH");
    EXPECT_TRUE(s.writeFailed());
    // No value is set again in between, so this flush writes the 10 only if the failed one left it
    // marked as unsaved.
    EXPECT_TRUE(s.Flush());
    KeyValueStore reader;
    ASSERT_TRUE(reader.Open(file));
    EXPECT_EQ(reader.GetInt("day"), 10);
    reader.Close();
    // Read again after closing, to see that the close does not damage what was already saved.
    s.Close();
    ASSERT_TRUE(reader.Open(file));
    EXPECT_EQ(reader.GetInt("day"), 10);
    reader.Close();
    std::filesystem::remove_all(dir);
}

// A save written on the store's thread: the game goes on at once, later writes
// wait for the next flush, a failed write leaves its keys to the next one, and
// closing waits for the disk.
TEST(KeyValueStoreTest, ABackgroundFlushReachesTheDiskAndAFailedOneIsRetried) {
    auto dir = std::filesystem::temp_directory_path() / ("sd-kv-bg-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::string file = (dir / "save.db").string();
    // Reads through a store of its own, so it sees what is in the file and not the values the
    // first store holds in memory.
    auto stored = [&](const char* key) {
        KeyValueStore reader;
        EXPECT_TRUE(reader.Open(file));
        auto v = reader.Get(key);
        reader.Close();
        return v;
    };
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file));
    s.SetInt("day", 10);
    s.SetString("games", "AAA");
    setenv("STREAMER_TEST_SPLIT_FLUSH", "300", 1);  // a write that takes 300 ms
    auto before = std::chrono::steady_clock::now();
    s.FlushInBackground();
    // Unset as soon as the call returns, so the delay is meant for this one write; the test counts
    // on it having been read by then.
    unsetenv("STREAMER_TEST_SPLIT_FLUSH");
    // The limit of 250 ms lies below the 300 ms the write takes, so a flush that waited for it
    // could not pass.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(250)) << "the flush waited for the disk";
    EXPECT_TRUE(s.writing());
    s.SetInt("day", 11);  // during the write: kept for the next flush
    EXPECT_EQ(s.GetInt("day"), 11);
    EXPECT_FALSE(s.writeFailed());  // waits for the write
    EXPECT_FALSE(s.writing());
    // The write took the values as they stood at the flush; the 11 set meanwhile is in memory
    // only.
    EXPECT_EQ(stored("day"), KeyValueStore::Value{10});
    EXPECT_EQ(stored("games"), KeyValueStore::Value{std::string("AAA")});

    setenv("STREAMER_TEST_FAIL_FLUSH", "1", 1);
    s.FlushInBackground();
    unsetenv("STREAMER_TEST_FAIL_FLUSH");
    EXPECT_TRUE(s.writeFailed());
    // The failed write leaves the file as it was, and the 11 stays pending.
    EXPECT_EQ(stored("day"), KeyValueStore::Value{10});
    s.SetString("late", "x");
    s.FlushInBackground();
    s.Close();  // waits for the write in flight
    // Only the new key was set after the failure, so finding 11 here shows that the earlier value
    // went along with it.
    EXPECT_EQ(stored("day"), KeyValueStore::Value{11});
    EXPECT_EQ(stored("late"), KeyValueStore::Value{std::string("x")});
    std::filesystem::remove_all(dir);
}

TEST(KeyValueStoreTest, AStoreThatCannotBeOpenedNamesTheFile) {
    KeyValueStore s;
    // Nothing can be created under /proc, so opening fails whichever user runs the test.
    EXPECT_FALSE(s.Open("/proc/no-such-place/save.db"));
    EXPECT_NE(s.lastError().find("/proc/no-such-place/save.db"), std::string::npos);
    s.SetInt("day", 3);  // still works in memory
    EXPECT_EQ(s.GetInt("day"), 3);
    // Without an open file the flush has to report that nothing was saved.
    EXPECT_FALSE(s.Flush());
}

TEST_F(EngineTest, DraggingAListScrollsItAndClicksNothing) {
    struct Tap : BehaviourOf<Tap> {
        int* clicks = nullptr;
        bool TakesPointer() const override { return true; }
        void OnPointerClick() override { ++*clicks; }
    };
    int clicks = 0;
    SceneObject* root = BuildScene([&](World& w) {
        w.CreateRoot("EventSystem")->Add<EventSystem>();
        auto* view = w.CreateRoot("View");
        view->rect.sizeDelta = {200, 100};
        // The content is 400 high in a view of 100, which leaves room to scroll. The row covers
        // the whole content and takes clicks, so a press for a drag lands on something clickable.
        view->Add<ScrollView>();
        auto* content = view->AddChild("Content");
        content->rect.sizeDelta = {200, 400};
        view->Get<ScrollView>()->content = content;
        auto* row = content->AddChild("Row");
        row->rect.sizeDelta = {200, 400};
        row->Add<Image>();
        row->Add<Tap>()->clicks = &clicks;
    });
    (void)root;
    Frames(1);
    Vec2 at{180, 320};
    // Plays one frame of pointer input: move by dy, then press, hold or release. BeginFrame comes
    // first, so flags of the previous frame do not mix with those set here.
    auto step = [&](float dy, bool down, bool up) {
        Input::BeginFrame();
        at.y += dy;
        Input::pointer = at;
        Input::pointerPresent = true;
        Input::pointerDown = down;
        Input::pressBegan = down;
        Input::pointerHeld = !up;
        Input::pointerUp = up;
        World::main().Frame(1.0f / 60);
    };
    step(0, true, false);
    step(0, false, true);
    EXPECT_EQ(clicks, 1);  // a tap still clicks
    step(0, true, false);
    // Six moves of 5 make 30, the offset expected below. That is far enough to count as a drag, so
    // the release does not click.
    for (int i = 0; i < 6; ++i) step(5, false, false);
    step(0, false, true);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(World::main().Find("View")->Get<ScrollView>()->offset, 30, 1e-3);
}

// Sizes and borders are read from the content folder in use: a test that
// draws the fixtures' sprites must not leave their borders to the game's panels.
TEST(SpriteInfoTest, SizesAndBordersFollowTheContentFolder) {
    // The content folder is shared by the whole process, so it is remembered here and put back at
    // the end. The checks in between are EXPECTs, which do not leave the test early, so a failed
    // one does not skip that step.
    const std::filesystem::path before = Resources::Root();
    Resources::SetRoot(std::filesystem::path(STREAMER_TEST_FIXTURES) / "sdl_content");
    EXPECT_EQ(SpriteInfo::Slice("test/frame"), 5);
    // A sprite that the folder in use does not have gives 0. The same names are asked again after
    // the switch, so values kept from the first folder would show.
    EXPECT_EQ(SpriteInfo::Slice("ui/panel"), 0);
    EXPECT_GT(SpriteInfo::Size("test/disc").x, 0);
    Resources::SetRoot(STREAMER_SOURCE_CONTENT);
    EXPECT_EQ(SpriteInfo::Slice("test/frame"), 0);
    EXPECT_EQ(SpriteInfo::Slice("ui/panel"), 20);
    EXPECT_EQ(SpriteInfo::Size("test/disc").x, 0);
    Resources::SetRoot(before);
}
