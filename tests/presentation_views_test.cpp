/*
 * Runs small scenes frame by frame and checks what a player would hear and see: the sound of a
 * tapped button, a field of twinkling stars and the burst left by a touch. Each test builds its
 * scene with Load, acts on it, then steps time and inspects the objects that exist at that moment.
 * Stars and bursts are copies of a template that sits among the same children, so the counts leave
 * the template out. Their lifetimes are followed through Ref, which tests false once the object is
 * gone.
 */
#include <set>

#include "platform/Animator.h"
#include "platform/Ui.h"
#include "presentation/ButtonManager.h"
#include "presentation/PresentationBuilders.h"
#include "presentation/SceneKit.h"
#include "presentation/SoundManager.h"
#include "presentation/StarsManager.h"
#include "presentation/TapEffect.h"
#include "presentation_support.h"

namespace {

using ViewTest = pres::SceneTest;

TEST_F(ViewTest, AButtonWithNoHandlersStillSounds) {
    ButtonManager* button = nullptr;
    Load("T", [&](World& w) {
        w.CreateRoot("Sound")->Add<SoundManager>();
        button = kit::Button(kit::Canvas(w), "B", kit::At(0, 0, 200, 60), -1, nullptr);
    });
    Frame();  // the player starts
    ASSERT_TRUE(button->onClick.empty());
    Tap(button->object());
    bool sounding = false;
    // The test does not assume which channel plays the sound, but the id and a time above zero
    // must be found on the same one.
    for (int ch = 0; ch < SoundManager::kChannels; ++ch)
        if (SoundManager::main->ids[ch] == SoundManager::ID::button && SoundManager::main->time[ch] > 0)
            sounding = true;
    EXPECT_TRUE(sounding);
}

struct StarsTest : pres::SceneTest {
    StarsManager* stars = nullptr;
    void SetUp() override {
        SceneTest::SetUp();
        Load("T", [&](World& w) { stars = BuildStars(kit::Canvas(w)); });
    }
    // The live copies (the template stays inactive and is not one of them).
    std::vector<SceneObject*> Copies() const {
        std::vector<SceneObject*> out;
        for (auto& c : stars->object()->children())
            if (c.get() != stars->star.get() && !c->destroyed()) out.push_back(c.get());
        return out;
    }
};

// A field around a banner: the stars land all over it but never under the banner.
TEST_F(StarsTest, StarsLandAroundWhatWouldHideThem) {
    SceneObject* parent = stars->object()->parent();
    // The field spans x -170 to 170 and y -190 to 270 in the parent's frame; the banner below
    // covers x -160 to 160 and y -20 to 100. That leaves deep bands above and below it and strips
    // 10 wide at its sides.
    stars->object()->rect.anchoredPosition = {0, 40};
    stars->object()->rect.sizeDelta = {340, 460};
    SceneObject* banner = kit::Node(parent, "Banner", kit::At(0, 40, 320, 120));
    stars->avoid = banner;
    int above = 0, below = 0;
    for (int i = 0; i < 400; ++i) {
        stars->CreateStar(false);
        Vec2 p = stars->stars.back()->rect.anchoredPosition + Vec2{0, 40};  // in the parent's frame
        EXPECT_TRUE(p.x <= -160 || p.x >= 160 || p.y <= -20 || p.y >= 100) << p.x << ", " << p.y;
        EXPECT_TRUE(p.x >= -170 && p.x < 170 && p.y >= -190 && p.y < 270) << p.x << ", " << p.y;
        (p.y > 100 ? above : below) += 1;
    }
    EXPECT_GT(above, 100);
    EXPECT_GT(below, 50);
}

TEST_F(StarsTest, FiveAtOnceThenOneEveryThirdToWholeSecondEachLivingOneAndAHalf) {
    // No frame runs between activation and the count, so activation itself must create all six
    // stars.
    stars->object()->SetActive(true);
    // Five at once at different points of their twinkle, and the first of the steady ones.
    ASSERT_EQ(Copies().size(), 6u);
    std::set<float> phases;
    for (int i = 0; i < 5; ++i) phases.insert(Copies()[static_cast<size_t>(i)]->Get<Animator>()->normalizedTime());
    EXPECT_GT(phases.size(), 1u);
    EXPECT_EQ(Copies()[5]->Get<Animator>()->normalizedTime(), 0);
    for (SceneObject* c : Copies()) {
        Vec2 p = c->rect.anchoredPosition;
        // These limits fit whole positions in a 320 by 180 field with its upper edges left out.
        EXPECT_TRUE(p.x >= -160 && p.x <= 159 && p.y >= -90 && p.y <= 89);
    }

    struct Seen {
        Ref<SceneObject> obj;
        double born;
    };
    std::vector<Seen> seen;
    // Time has not advanced since the scene was loaded, so the first six are born at 0.
    for (SceneObject* c : Copies()) seen.push_back({c, 0});
    double end = Time::time + 6;
    while (Time::time < end) {
        Frame();
        for (SceneObject* c : Copies()) {
            bool known = false;
            for (auto& s : seen) known |= s.obj.get() == c;
            if (!known) seen.push_back({c, Time::time});
        }
        for (auto& s : seen) {
            double age = Time::time - s.born;
            if (age < 1.5 - 1e-3) {
                EXPECT_TRUE(s.obj) << "a star went before 1.5 s";
            }
            // Between the two age limits either answer passes, because a removal can land up to
            // two frames late.
            if (age > 1.5 + 2 * pres::kDt) {
                EXPECT_FALSE(s.obj) << "a star outlived 1.5 s";
            }
        }
    }
    ASSERT_GT(seen.size(), 6u + 5);
    // Index 5 is the first steady star, so the first gap measured is from it to index 6. The five
    // made at once have no gaps to check.
    for (size_t i = 6; i < seen.size(); ++i) {
        double gap = seen[i].born - seen[i - 1].born;
        EXPECT_GE(gap, 0.3 - 1e-3);
        EXPECT_LE(gap, 1.0 + pres::kDt + 1e-3);
    }
    // The list keeps an entry for each star made since activation, gone or not; the next
    // activation starts it afresh.
    EXPECT_EQ(stars->stars.size(), seen.size());

    // Off: no more stars. On again: the old ones go and a fresh five come.
    stars->object()->SetActive(false);
    Frames(120);
    stars->object()->SetActive(true);
    EXPECT_EQ(Copies().size(), 6u);
    EXPECT_EQ(stars->stars.size(), 6u);
}

TEST_F(ViewTest, ATouchBurstsWhereThePointerWentDownAndGoesAfterTwoSeconds) {
    TapEffect* tap = nullptr;
    Load("T", [&](World& w) { tap = BuildTapEffect(kit::Canvas(w)); });
    // The press is set by hand and never released, so the burst has to come from the press alone.
    Input::BeginFrame();
    Input::pointer = {90, 480};
    Input::pointerDown = Input::pressBegan = Input::pointerPresent = true;
    World::main().Frame(pres::kDt);
    std::vector<SceneObject*> bursts;
    for (auto& c : tap->parent->children())
        if (c.get() != tap->effect.get()) bursts.push_back(c.get());
    ASSERT_EQ(bursts.size(), 1u);
    Ref<SceneObject> burst(bursts[0]);
    // Pointer positions count from a corner of the 360 by 640 canvas, anchored ones from its
    // centre: (90, 480) becomes (-90, 160).
    EXPECT_EQ(burst->rect.anchoredPosition, (Vec2{90 - 180, 480 - 320}));
    EXPECT_TRUE(burst->activeInHierarchy());
    EXPECT_FALSE(burst->Get<ParticleBurst>()->particles.empty());
    RunFor(1.95);
    EXPECT_TRUE(burst);
    RunFor(0.1);
    EXPECT_FALSE(burst);
}

}  // namespace
