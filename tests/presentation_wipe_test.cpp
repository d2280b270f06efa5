/*
 * Checks the circle wipe from both sides: CircleOut grows three circles in turn until the screen
 * is covered, and CircleIn swaps them for a cover whose hole opens. The fixture starts either
 * sequence on a separate runner object, and Track raises a shared flag when it ends. The tests
 * step frames and read scales and active flags to see which stage the wipe has reached. Loops over
 * cases rely on NewCase for a fresh scene with the flag lowered. Time mode, start mode and time
 * scale are set before the effect is activated.
 */
#include <cmath>

#include "platform/Platform.h"
#include "platform/Ui.h"
#include "presentation/CircleEffect.h"
#include "presentation/PresentationBuilders.h"
#include "presentation/SceneKit.h"
#include "presentation_support.h"
#include "rules/SaveData.h"

namespace {

// The flag goes up after the inner sequence has run to its end, so it marks a finished wipe. Both
// arguments are parameters, which the coroutine keeps across suspensions; the bool behind the
// pointer must outlive the sequence.
Seq Track(Seq inner, bool* done) {
    co_await inner;
    *done = true;
}

struct WipeTest : pres::SceneTest {
    CircleEffect* fx = nullptr;
    SceneObject* runner = nullptr;
    bool done = false;

    void SetUp() override {
        SceneTest::SetUp();
        done = false;
        Load("T", [this](World& w) {
            fx = BuildCircleEffect(kit::Canvas(w));
            runner = w.CreateRoot("Runner");
        });
    }
    SceneObject* circle(int i) const { return fx->circleObjs[static_cast<size_t>(i)].get(); }
    float scale(int i) const { return circle(i)->rect.localScale.x; }
};

TEST_F(WipeTest, TheClockOfTheGrowthFollowsTheTimeMode) {
    struct Case {
        const char* name;
        CircleEffect::DeltaTimeMode mode;
        float timeScale;
        bool ends;
    };
    const Case cases[] = {
        {"scaled clock, game paused: never grows", CircleEffect::DeltaTimeMode::Scale, 0, false},
        {"real clock, game paused: grows", CircleEffect::DeltaTimeMode::Unscale, 0, true},
        {"scaled clock, normal speed", CircleEffect::DeltaTimeMode::Scale, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        fx->timeMode = c.mode;
        Time::timeScale = c.timeScale;
        fx->object()->SetActive(true);
        runner->StartSequence(Track(fx->CircleOut(), &done));
        EXPECT_FALSE(fx->isFinish());
        // Far longer than a whole wipe needs, so a wipe still unfinished here is stalled, not
        // slow.
        Frames(300);
        EXPECT_EQ(done, c.ends);
        EXPECT_EQ(fx->isFinish(), c.ends);
        if (c.ends) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(circle(i)->activeInHierarchy());
                EXPECT_GE(scale(i), CircleEffect::SCALE);
            }
        } else {
            // With its clock stopped the first circle is shown but stays at scale 0, and the
            // second must wait for it to finish.
            EXPECT_TRUE(circle(0)->activeInHierarchy());
            EXPECT_EQ(scale(0), 0);
            EXPECT_FALSE(circle(1)->activeInHierarchy());
        }
    }
}

TEST_F(WipeTest, ACircleTakesHalfASecondAndStopsAtTheFirstScaleOverTheLimit) {
    fx->object()->SetActive(true);
    runner->StartSequence(Track(fx->CircleOut(), &done));
    double start = Time::time;
    ASSERT_TRUE(RunUntil([&] { return scale(0) >= CircleEffect::SCALE; }, 2));
    EXPECT_NEAR(Time::time - start, 0.5, 2.5 * pres::kDt);
    // A frame adds kDt * SCALE / speed, so speed acts as the seconds one circle takes: at 0.5,
    // half a second of frames adds up to SCALE. The last step may overshoot, but by less than one
    // step.
    float step = pres::kDt / (fx->speed / CircleEffect::SCALE);
    EXPECT_LT(scale(0), CircleEffect::SCALE + step);
    float last = scale(0);
    Frames(3);
    EXPECT_EQ(scale(0), last);  // the first circle stays as it ended
    EXPECT_TRUE(circle(1)->activeInHierarchy());

    ASSERT_TRUE(RunUntil([&] { return done; }, 3));
    // Three circles of half a second each, one after the other; the wider margin allows for frames
    // lost at each change of circle.
    EXPECT_NEAR(Time::time - start, 1.5, 8 * pres::kDt);
    // Two random colours in 50..249 of 255; the last circle is the colour of the covered screen.
    for (int i = 0; i < 2; ++i) {
        Color col = circle(i)->Get<Image>()->color;
        for (float ch : {col.r, col.g, col.b}) {
            EXPECT_GE(ch, 50 / 255.0f - 1e-6f);
            EXPECT_LE(ch, 249 / 255.0f + 1e-6f);
        }
        EXPECT_EQ(col.a, 1);
    }
    EXPECT_EQ(circle(2)->Get<Image>()->color, kit::kInk);

    // Opening right after: the circles go and the cover, its hole still closed, comes in the same frame.
    done = false;
    // The checks that follow run before any frame, so StartSequence must carry CircleIn through
    // the swap at once. A delay would leave a frame with neither circles nor cover.
    runner->StartSequence(Track(fx->CircleIn(), &done));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(circle(i)->activeSelf());
    EXPECT_TRUE(fx->circleInObj->activeInHierarchy());
    EXPECT_EQ(fx->circleUnmaskObj->rect.localScale.x, 0);
    ASSERT_TRUE(RunUntil([&] { return done; }, 2));
    EXPECT_FALSE(fx->circleInObj->activeSelf());
    EXPECT_TRUE(fx->isFinish());
}

TEST_F(WipeTest, TheCoverStaysShutWhileWhatItHidesIsMadeAndATapStillEndsTheWipe) {
    struct Case {
        const char* name;
        int readyAfter;  // answers before the window says the hidden screen is made
        int tapAt;       // frame of the hold with a quick-days tap; -1 none
        int held;        // frames the hole stays shut longer than with no window
    };
    const Case cases[] = {
        {"no window: opens as it always did", 0, -1, 0},
        {"made after three answers", 3, -1, 3},
        {"never made: opens after the longest hold", 1000, -1, CircleEffect::kMaxCoverFrames},
        {"a quick-days tap in the hold ends the wipe", 1000, 2, 0},
    };
    // The first case sets the frame count the later ones are compared with, so the case without a
    // window must stay first.
    int base = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        int asked = 0;
        // The answer turns true on call readyAfter + 1: with 3, three calls say no and the fourth
        // yes, which holds the hole shut three extra frames. The lambda refers to locals of this
        // pass, so it is unset before they go out of scope.
        Platform::SetCoveredReady([&asked, &c] { return ++asked > c.readyAfter; });
        SaveData::quick = c.tapAt >= 0 ? 1 : 0;
        fx->object()->SetActive(true);
        // As the last opening left it: the hole wide open.
        fx->circleUnmaskObj->rect.localScale = {CircleEffect::SCALE, CircleEffect::SCALE, 1};
        runner->StartSequence(Track(fx->CircleIn(), &done));
        EXPECT_TRUE(fx->circleInObj->activeSelf());
        auto shut = [&] { return !done && fx->circleUnmaskObj->rect.localScale.x == 0; };
        int frames = 0;
        // The cap ends the loop if the hole never opens. It has to stay above the base count plus
        // kMaxCoverFrames, or the longest hold would be cut short.
        for (; frames < 60 && shut(); ++frames) {
            if (frames == c.tapAt)
                Tap(fx->object());
            else
                Frame();
        }
        Platform::SetCoveredReady(nullptr);
        SaveData::quick = 0;
        if (c.tapAt >= 0) {
            // Frames 0 and 1 pass, the tap takes the place of frame 2, and the loop stops with a
            // count of 3.
            EXPECT_EQ(frames, c.tapAt + 1);
            EXPECT_GE(fx->circleUnmaskObj->rect.localScale.x, CircleEffect::SCALE) << "the tap opened the cover at once";
        } else {
            if (base < 0) base = frames;
            EXPECT_EQ(frames, base + c.held);
        }
        // Opening the hole is not the end of the sequence, so each case also waits for the flag.
        ASSERT_TRUE(RunUntil([&] { return done; }, 3));
    }
}

TEST_F(WipeTest, TheStartModeDecidesWhatActivationRuns) {
    struct Case {
        CircleEffect::StartMode mode;
        bool firstCircle, cover;
    };
    const Case cases[] = {
        {CircleEffect::StartMode::None, false, false},
        {CircleEffect::StartMode::Out, true, false},
        {CircleEffect::StartMode::In, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        NewCase();
        fx->startMode = c.mode;
        fx->object()->SetActive(true);
        Frame();
        EXPECT_EQ(circle(0)->activeSelf(), c.firstCircle);
        EXPECT_EQ(fx->circleInObj->activeSelf(), c.cover);
        // The count covers the whole world, so it also shows that a mode starts a single sequence
        // and None starts nothing.
        EXPECT_EQ(World::main().runningSequences(), c.mode == CircleEffect::StartMode::None ? 0u : 1u);
    }
}

// A closing circle at its final size covers every corner of the canvas, from the centre.
TEST_F(WipeTest, AFinishedCircleCoversTheWholeCanvas) {
    SceneObject* c = circle(0);
    c->rect.localScale = {CircleEffect::SCALE, CircleEffect::SCALE, 1};
    RectF r = c->WorldRect();
    // The circle is taken to fill its square rect, so its reach is half the width; the rect's own
    // corners lie outside it. From the middle of the canvas a corner is hypot(180, 320), about 367
    // units away, and the radius must exceed that.
    float radius = r.w / 2;
    Vec2 centre = r.Center();
    for (Vec2 corner : {Vec2{0, 0}, Vec2{360, 0}, Vec2{0, 640}, Vec2{360, 640}})
        EXPECT_LT(std::hypot(corner.x - centre.x, corner.y - centre.y), radius);
}

}  // namespace
