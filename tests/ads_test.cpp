/*
 * Tests the advert code against a local client that stands in for an ad network, with time moved
 * by hand in steps of a sixtieth of a second. Each fixture test gets a reset engine, a new client
 * and a log sink; it loads a scene with an ad manager, starts a sequence that shows an advert,
 * steps frames and then compares flags, countdowns and log lines. Two plain tests, for the day's
 * slot and the MD5 sum, need no engine. Waits are chosen around the client's load time of about
 * one second and its advert length of 2.5 seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdMob.h"
#include "ads/AdOverlay.h"
#include "ads/LocalAdClient.h"
#include "ads/NativeService.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace {

// Has no behaviour of its own; the tests need an object in the scene on which to start sequences.
class Runner : public BehaviourOf<Runner> {};

// Shows an interstitial slot as the day loop does and notes the frame it ended in.
Seq ShowSlot(int slot, long long* endedAt) {
    // If Show ends without waiting, the line after it runs inside StartSequence, and endedAt gets
    // the current frame number. The tests use this to tell an immediate end from one in a later
    // frame.
    co_await AdMob::ad_interstitial[static_cast<size_t>(slot)]->Show();
    *endedAt = Time::frameCount;
}

// Both pointers are used after the wait, so what they point to must outlive the sequence.
Seq ShowReward(AdMob::AdReward* reward, long long* endedAt) {
    co_await reward->Show();
    *endedAt = Time::frameCount;
}

constexpr float kDt = 1.0f / 60;

// Holds what the tests share. Some of them loop over cases and call TearDown and SetUp themselves,
// so the two must work as a pair any number of times within one test.
struct AdsTest : ::testing::Test {
    std::vector<std::string> lines;  // warnings start with "W "
    int sink = 0;
    LocalAdClient* client = nullptr;
    int savedW = 0, savedH = 0;
    float savedDpi = 0;

    void SetUp() override {
        InstallEngine();
        ResetEngine();
        AdMob::ResetForTests();
        Resources::ClearOverrides();
        lines.clear();
        // The screen values belong to the whole process and some tests overwrite them, so they are
        // kept here and put back in TearDown.
        savedW = Platform::screenWidth;
        savedH = Platform::screenHeight;
        savedDpi = Platform::dpi;
        auto c = std::make_unique<LocalAdClient>(LocalAdClient::Settings{});
        // The plain pointer is taken before the move, since AdClient owns the client from then on.
        // It serves the tests until another client is set.
        client = c.get();
        AdClient::Set(std::move(c));
        // The sink holds this fixture's address, so TearDown has to remove it before the fixture
        // goes.
        sink = Log::AddSink([this](Log::Level level, std::string_view line) {
            lines.push_back((level == Log::Level::Warning ? "W " : "") + std::string(line));
        });
    }
    void TearDown() override {
        ResetEngine();
        AdMob::ResetForTests();
        AdClient::Set(nullptr);
        Resources::ClearOverrides();
        Log::RemoveSink(sink);
        Platform::screenWidth = savedW;
        Platform::screenHeight = savedH;
        Platform::dpi = savedDpi;
    }

    // A scene holding an ad manager and a runner for sequences.
    Runner* LoadScene(const std::string& name = "Ads") {
        // Each load builds new objects from this function, so a second scene gets a new ad manager
        // while the static ad holders can live on. The name "root" matters, as tests look the
        // object up by it.
        World::main().RegisterScene(name, [](World& w) {
            auto* r = w.CreateRoot("root");
            r->Add<AdMob>();
            r->Add<Runner>();
            w.CreateRoot("EventSystem")->Add<EventSystem>();
        });
        World::main().LoadSceneNow(name);
        return World::main().Find("root")->Get<Runner>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            StepFrame(kDt);
        }
    }
    // Rounds to whole frames: 1.1 seconds are 66 frames and 0.5 seconds are 30.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
    // Compares whole lines, so a warning is found only with its "W " in front.
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    // rfind with start 0 can match only at the very beginning, which makes it a test for the
    // prefix.
    int CountPrefix(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    AdMob::AdInterstitial& Slot(int i) { return *AdMob::ad_interstitial[static_cast<size_t>(i)]; }
    AdMob::AdBanner& Banner() { return *AdMob::ad_banner[0]; }
};

}  // namespace

// ---- Which advert a day shows

TEST(AdSlotTest, TenthDaysShowSlotZeroOtherFifthDaysSlotOne) {
    struct Case {
        int day, slot;
    };
    // Ten is also a multiple of five, so the tenth days must be decided first. Both 0 and -10
    // divide evenly as well, yet they show nothing.
    for (Case c : {Case{10, 0}, Case{15, 1}, Case{20, 0}, Case{5, 1}, Case{30, 0}, Case{11, -1}, Case{0, -1},
                   Case{-10, -1}})
        EXPECT_EQ(AdMob::SlotForDay(c.day), c.slot) << "day " << c.day;
}

// ---- Set-up

TEST_F(AdsTest, SetUpRunsOnceWithTheIdsOfTheMessagesAndEverySceneHidesTheBanner) {
    LoadScene("A");
    ASSERT_EQ(AdMob::ad_interstitial.size(), 2u);
    ASSERT_EQ(AdMob::ad_banner.size(), 1u);
    EXPECT_EQ(client->appId(), "local-test-app");
    auto first = std::find(lines.begin(), lines.end(), "Interstitial作成 local-test-interstitial-0");
    auto second = std::find(lines.begin(), lines.end(), "Interstitial作成 local-test-interstitial-1");
    ASSERT_NE(first, lines.end());
    ASSERT_NE(second, lines.end());
    EXPECT_LT(first, second) << "slot 0 is made from message 306 before slot 1 from 304";
    EXPECT_EQ(Banner().adPosition, AdClient::Position::Bottom);
    EXPECT_FLOAT_EQ(Banner().reviewCntMax, 0.0f);
    Seconds(1.1);

    Banner().SetView(true);
    EXPECT_TRUE(client->bannerVisible());
    // The address is kept to prove that the second scene uses the same holder and not an equal new
    // one.
    AdMob::AdInterstitial* slot0 = &Slot(0);
    LoadScene("B");
    EXPECT_FALSE(Banner().isShowFlag);
    EXPECT_FALSE(client->bannerShown()) << "a new scene's ad manager hides the banner at its creation";
    EXPECT_EQ(&Slot(0), slot0) << "later scenes reuse the holders";
    EXPECT_EQ(CountPrefix("Interstitial作成 "), 2);
    EXPECT_EQ(AdMob::main, World::main().Find("root")->Get<AdMob>());
}

TEST_F(AdsTest, TestDevicesComeFromTheListAndBadLinesAreReportedWithTheirLine) {
    std::string mine = AdMob::GetAndroidAdMobID();
    Resources::Override("ads/test_devices",
                        "# devices\n"
                        "3E9438D69842C2D9FCFEE6F3C89D7860\n"
                        "  5911199E57B30D603A3AADAB86E3B008   # the second phone\r\n"
                        "3e9438d69842c2d9fcfee6f3c89d7860\n"
                        "ABC\n"
                        "\n"
                        "0DB34582298472EF7645999B8241E98G\n" +
                            mine + "\n");
    LoadScene();
    ASSERT_TRUE(AdMob::request);
    EXPECT_EQ(AdMob::request->testDevices(),
              (std::vector<std::string>{"3E9438D69842C2D9FCFEE6F3C89D7860", "5911199E57B30D603A3AADAB86E3B008", mine}));
    std::vector<std::string> warned;
    for (auto& l : lines)
        if (l.find("test_devices.txt:") != std::string::npos) warned.push_back(l);
    ASSERT_EQ(warned.size(), 3u);
    EXPECT_NE(warned[0].find("test_devices.txt:4: "), std::string::npos) << warned[0];
    EXPECT_NE(warned[1].find("test_devices.txt:5: "), std::string::npos) << warned[1];
    EXPECT_NE(warned[2].find("test_devices.txt:7: "), std::string::npos) << warned[2];
}

TEST_F(AdsTest, TheShippedTestDeviceListHoldsThreeGoodIds) {
    // SetUp has cleared the overrides, so this reads the real list; the absence of warnings shows
    // that no line of it was turned down.
    auto ids = AdMob::LoadTestDevices();
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(CountPrefix("W "), 0);
}

// ---- Interstitials

TEST_F(AdsTest, AShowDuringTheCooldownEndsInTheSameFrameUntilTheCooldownIsOver) {
    struct Case {
        bool clickThrough;
        float cooldown;
    };
    for (Case c : {Case{false, 50}, Case{true, 180}}) {
        SCOPED_TRACE(c.clickThrough ? "after a click-through" : "after a plain close");
        // The loop stays inside one test, so each case must reset the engine, the client and the
        // cooldowns by hand.
        TearDown();
        SetUp();
        Runner* runner = LoadScene();
        Seconds(1.1);
        ASSERT_TRUE(Slot(0).GetIsLoaded());
        long long ended = -1;
        runner->StartSequence(ShowSlot(0, &ended));
        EXPECT_TRUE(client->showingInterstitial());
        Frames(1);
        // The link is followed while the advert is open, one frame after the show; this is what
        // makes the cooldown 180 instead of 50 seconds.
        if (c.clickThrough) client->PlayerFollowedLink();
        Seconds(3);
        ASSERT_NE(ended, -1) << "the local advert closes itself after 2.5 s";
        EXPECT_EQ(Count("Interstitial OnAdLeavingApplication the player opened the advert's link"),
                  c.clickThrough ? 1 : 0);
        EXPECT_FALSE(Slot(0).isLook);
        EXPECT_EQ(AdMob::num, 1);
        // One frame and 3 seconds have passed since the show and the advert closed after 2.5 of
        // them, so about half a second of the cooldown is gone: 50 has become about 49.5.
        EXPECT_NEAR(Slot(0).reviewCnt, c.cooldown - 0.5f, 0.05f);

        Seconds(c.cooldown - 1.5);  // one second of cooldown left
        EXPECT_TRUE(Slot(0).GetIsLoaded()) << "the next advert loaded during the cooldown";
        lines.clear();
        ended = -1;
        long long now = Time::frameCount;
        runner->StartSequence(ShowSlot(0, &ended));
        // No frame was stepped since now was read, so equal numbers mean that Show returned
        // without waiting.
        EXPECT_EQ(ended, now) << "the caller goes on in the same frame";
        EXPECT_FALSE(client->showingInterstitial());
        EXPECT_EQ(lines, (std::vector<std::string>{"Interstitial is not ready yet.", "W インタースティシャル広告"}));

        // About one second was left, so 1.1 seconds carry the countdown past its end and the next
        // show goes through.
        Seconds(1.1);
        ended = -1;
        runner->StartSequence(ShowSlot(0, &ended));
        EXPECT_TRUE(client->showingInterstitial());
        EXPECT_EQ(ended, -1);
    }
}

TEST_F(AdsTest, AShowWhileTheAdvertIsStillLoadingEndsInTheSameFrame) {
    Runner* runner = LoadScene();
    // Half of the load time; the further 0.6 seconds below bring the total to 1.1, when the advert
    // is there.
    Seconds(0.5);
    lines.clear();
    long long ended = -1, now = Time::frameCount;
    runner->StartSequence(ShowSlot(1, &ended));
    EXPECT_EQ(ended, now);
    EXPECT_EQ(lines, (std::vector<std::string>{"Interstitial is not ready yet.", "W インタースティシャル広告"}));
    Seconds(0.6);
    EXPECT_TRUE(Slot(1).GetIsLoaded());
    EXPECT_EQ(AdMob::num, 0);
}

TEST_F(AdsTest, ACloseRaisedInTheFrameOfTheShowEndsTheSequenceInThatFrame) {
    Runner* runner = LoadScene();
    Seconds(1.1);
    // Set only after the load, so that a ready advert is shown and closes within the call.
    client->settings().closeOnShow = true;
    lines.clear();
    long long ended = -1, now = Time::frameCount;
    runner->StartSequence(ShowSlot(0, &ended));
    EXPECT_EQ(ended, now);
    // The exact order shows that the close is handled and the next load requested before Show
    // gives its warning.
    EXPECT_EQ(lines, (std::vector<std::string>{"Interstitial OnAdClosed closed at once", "RequestInterstitial LoadAd",
                                               "W インタースティシャル広告"}));
    EXPECT_EQ(AdMob::num, 1);
    // No frame has passed since the close, so the full 50 is still there and can be compared
    // exactly.
    EXPECT_FLOAT_EQ(Slot(0).reviewCnt, 50);
    EXPECT_FLOAT_EQ(Slot(1).reviewCnt, 0) << "the slots cool down independently";
}

TEST_F(AdsTest, ASecondFailureDoesNotRestartTheRetryCountdown) {
    client->SetMode(LocalAdClient::Mode::Fail);
    LoadScene();
    Seconds(1.05);
    const std::string failed = "Interstitial OnAdFailedToLoad no advert to show (STREAMER_ADS=fail)";
    ASSERT_EQ(Count(failed), 2);  // both slots
    // The load failed after about one second, so the 3-second countdown has run for only some
    // hundredths by now.
    EXPECT_NEAR(Slot(0).failedCnt, 3, 0.1f);
    Seconds(1.0);
    Slot(0).Request();  // a load asked while the countdown runs fails too
    Seconds(1.05);
    EXPECT_EQ(Count(failed), 3);
    // About 2.1 seconds have gone since the first failure, which leaves 0.9. Had the second
    // failure started the countdown again, nearly 3 would be left.
    EXPECT_NEAR(Slot(0).failedCnt, 0.9f, 0.1f) << "the running countdown goes on";
    int requests = Count("RequestInterstitial LoadAd");
    Seconds(1.0);
    // Slot 0 failed twice but asks once, as one countdown leads to one request; the other request
    // is from slot 1.
    EXPECT_EQ(Count("RequestInterstitial LoadAd"), requests + 2) << "both slots retry 3 s after their first failure";
    EXPECT_LE(Slot(0).failedCnt, 0);
    EXPECT_FALSE(Slot(0).GetIsLoaded());
}

TEST_F(AdsTest, EachLoadModeEndsTheWayItSays) {
    struct Case {
        LocalAdClient::Mode mode;
        bool loadedAt2s, failedAt2s, loadedAt25s;
    };
    using M = LocalAdClient::Mode;
    // Slow has neither loaded nor failed after 2 seconds but is loaded by 25, while Never does
    // neither at both times. Two checks in time are needed to tell these modes apart.
    for (Case c : {Case{M::Normal, true, false, true}, Case{M::Fail, false, true, false},
                   Case{M::Slow, false, false, true}, Case{M::Never, false, false, false},
                   Case{M::Off, false, true, false}}) {
        SCOPED_TRACE(LocalAdClient::ModeName(c.mode));
        TearDown();
        SetUp();
        client->SetMode(c.mode);
        LoadScene();
        if (c.mode == M::Off) {
            Frames(1);
            // One frame off the 3-second countdown leaves about 2.98, so the failure must have
            // come without the usual second of loading.
            EXPECT_GT(Slot(0).failedCnt, 2.9f) << "off fails at once";
        }
        Seconds(2);
        EXPECT_EQ(Slot(0).GetIsLoaded(), c.loadedAt2s);
        EXPECT_EQ(CountPrefix("Interstitial OnAdFailedToLoad ") > 0, c.failedAt2s);
        Seconds(23);
        EXPECT_EQ(Slot(0).GetIsLoaded(), c.loadedAt25s);
    }
}

TEST_F(AdsTest, TheLoadModeComesFromTheEnvironment) {
    struct Case {
        const char* value;
        LocalAdClient::Mode mode;
        bool warned;
    };
    using M = LocalAdClient::Mode;
    // Capital letters are accepted, and an empty value means the normal mode without a warning; an
    // unknown word also gives the normal mode but is reported.
    for (Case c : {Case{"fail", M::Fail, false}, Case{"SLOW", M::Slow, false}, Case{"never", M::Never, false},
                   Case{"off", M::Off, false}, Case{"", M::Normal, false}, Case{"sometimes", M::Normal, true}}) {
        setenv("STREAMER_ADS", c.value, 1);
        lines.clear();
        EXPECT_EQ(LocalAdClient().mode(), c.mode) << c.value;
        EXPECT_EQ(CountPrefix("W STREAMER_ADS="), c.warned ? 1 : 0) << c.value;
    }
    // The variable belongs to the process and would otherwise reach the tests that run after this
    // one.
    unsetenv("STREAMER_ADS");
}

// ---- Banner

TEST_F(AdsTest, ABannerWishDuringACooldownWaitsForItsEndAndAHideIsImmediate) {
    LoadScene();
    Seconds(1.1);
    // The set-up leaves this limit at 0, which means no cooldown, so the test sets its own.
    Banner().reviewCntMax = 30;
    Banner().SetView(true);
    ASSERT_TRUE(client->bannerVisible());

    client->PlayerClickedBanner();
    Frames(1);
    EXPECT_EQ(Count("Baner OnAdLeavingApplication the player opened the banner's link"), 1);
    EXPECT_FALSE(client->bannerShown());
    Banner().SetView(true);  // the day banner comes back during the cooldown
    EXPECT_FALSE(client->bannerShown());
    EXPECT_TRUE(Banner().isShowFlag);
    // With the frame above this makes just over 29 of the 30 seconds; the 1.1 below then pass the
    // end.
    Seconds(29);
    EXPECT_FALSE(client->bannerShown());
    Seconds(1.1);
    EXPECT_TRUE(client->bannerVisible()) << "the remembered wish is granted when the cooldown ends";
    Banner().SetView(false);
    EXPECT_FALSE(client->bannerShown()) << "hidden at once";

    Banner().SetView(true);
    client->PlayerClickedBanner();
    Frames(1);
    // A wish and its withdrawal both fall within the cooldown, so only the last of them may count
    // when it ends.
    Banner().SetView(true);
    Banner().SetView(false);
    EXPECT_FALSE(Banner().isShowFlag);
    Seconds(31);
    EXPECT_FALSE(client->bannerShown()) << "a hidden wish is not granted by the end of the cooldown";
}

TEST_F(AdsTest, AfterAClickThroughTheGameBannerStaysHiddenUntilTheNextWish) {
    LoadScene();
    Seconds(1.1);
    Banner().SetView(true);
    client->PlayerClickedBanner();
    // The limit is 0 here, so no cooldown holds the banner back. It stays away because a
    // click-through drops the wish, and the next SetView works at once.
    Seconds(5);
    EXPECT_FALSE(client->bannerShown());
    EXPECT_FALSE(Banner().visible());
    Banner().SetView(true);
    EXPECT_TRUE(client->bannerVisible());
}

TEST_F(AdsTest, BannerHeightFollowsTheDensityRoundedHalfToEven) {
    struct Case {
        float dpi;
        int height, expected;
    };
    // The expected pixels follow from dpi / 160 rounded to a whole density. 400 dpi gives 2.5,
    // which goes to the even 2: 1920 pixels are 960 units, and the 90-unit step makes 180. 560 dpi
    // gives 3.5, which goes to 4: 2400 pixels are 600 units, and the 50-unit step makes 200.
    for (Case c : {Case{160, 400, 32}, Case{160, 401, 50}, Case{160, 960, 90}, Case{240, 1280, 100}, Case{300, 1280, 100},
                   Case{400, 1920, 180}, Case{480, 1920, 150}, Case{560, 2400, 200}}) {
        Platform::dpi = c.dpi;
        Platform::screenHeight = c.height;
        EXPECT_EQ(AdMob::CalculateBannerHeight(), c.expected) << "dpi " << c.dpi << ", height " << c.height;
    }
}

// ---- Device ids

TEST(AdIdTest, Md5SumMatchesTheStandardTestSuite) {
    struct Case {
        const char* text;
        const char* md5;
    };
    // The texts of 62 and 80 characters need a second 64-byte block once padded, and the last text
    // is not ASCII, so it fixes which bytes are hashed.
    for (Case c : {Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
                   Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                   Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                   Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                   Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                        "d174ab98d277d9f5a5611c2c9f419d9f"},
                   Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                        "57edf4a22be3c955ac49da2e2107b67a"},
                   Case{"広告", "97ba88a3f52090a932fc53145e8dfd5a"}})
        EXPECT_EQ(AdMob::Md5Sum(c.text), c.md5) << '"' << c.text << '"';
}

// ---- Rewarded video

TEST_F(AdsTest, ARewardIsGrantedOnlyWhenTheVideoWasWatched) {
    LoadScene();
    for (bool closedAtOnce : {false, true}) {
        SCOPED_TRACE(closedAtOnce ? "closed at once" : "watched");
        // A new holder each round has to load anew, hence the wait below. The sequence and the
        // callback refer to locals of this round, so the video must have ended before the round
        // does.
        AdMob::AdReward reward("local-test-reward", 0);
        int granted = 0;
        reward.houshu = [&] { ++granted; };
        Seconds(1.1);
        client->settings().closeOnShow = closedAtOnce;
        long long ended = -1;
        World::main().Find("root")->Get<Runner>()->StartSequence(ShowReward(&reward, &ended));
        Seconds(3);
        EXPECT_NE(ended, -1);
        EXPECT_EQ(granted, closedAtOnce ? 0 : 1);
        EXPECT_TRUE(reward.isClosed);
    }
    EXPECT_EQ(Count("Reward作成 local-test-reward"), 2);
}

// ---- Tracking permission

TEST_F(AdsTest, ATrackingAnswerFromAnotherThreadLandsOnTheMainThread) {
    // The answer is static and may be left from elsewhere, so it is cleared before the test and
    // again at its end.
    NativeServiceStatus::isAllowTracking.reset();
    LoadScene();
    auto pending = NativeService::RequestTracking();
    std::thread::id ranOn;
    pending->ContinueWith([&](bool) { ranOn = std::this_thread::get_id(); });
    // The join makes sure that the answer has been given before the next check, so an empty status
    // there proves that it waits for a frame and is not merely late.
    std::thread([] { NativeService::OnTrackingAnswer(false); }).join();
    EXPECT_FALSE(NativeServiceStatus::isAllowTracking.has_value()) << "nothing changes off the main thread";
    Frames(1);
    ASSERT_TRUE(NativeServiceStatus::isAllowTracking.has_value());
    EXPECT_FALSE(*NativeServiceStatus::isAllowTracking);
    EXPECT_EQ(pending->result(), std::optional<bool>(false));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    NativeServiceStatus::isAllowTracking.reset();
}

// ---- The window's look

TEST_F(AdsTest, TheOverlayIsBuiltOnceFollowsTheAdvertsAndTakesNoPressWhenHidden) {
    client->settings().autoClose = false;
    // At 320 dpi a unit is 2 pixels, so the screen is 360 by 640 units. The points tested below
    // are then its centre, where the card would be, and a spot inside the bottom banner strip.
    Platform::screenWidth = 720;
    Platform::screenHeight = 1280;
    Platform::dpi = 320;
    Runner* runner = LoadScene("A");
    SceneObject* overlay = BuildAdOverlay(World::main());
    EXPECT_EQ(BuildAdOverlay(World::main()), overlay);
    // The runner must be taken from the new scene, since the sequences below are started on it.
    runner = LoadScene("B");
    ASSERT_EQ(World::main().Find("AdOverlay"), overlay) << "kept across scenes";
    Seconds(1.1);
    EXPECT_FALSE(overlay->Child("card")->activeSelf());
    EXPECT_FALSE(overlay->Child("banner")->activeSelf());
    EXPECT_EQ(EventSystem::HitTest({180, 320}), nullptr);
    EXPECT_EQ(EventSystem::HitTest({180, 5}), nullptr);

    Banner().SetView(true);
    Frames(1);
    SceneObject* strip = overlay->Child("banner");
    ASSERT_TRUE(strip->activeSelf());
    EXPECT_NEAR(strip->WorldRect().h, 100 / 2.0f, 0.5f) << "100 px at 2 px per unit";
    EXPECT_NEAR(strip->WorldRect().y, 0, 0.01f);
    Banner().SetView(false);

    long long ended = -1;
    runner->StartSequence(ShowSlot(0, &ended));
    Frames(1);
    SceneObject* card = overlay->Child("card");
    ASSERT_TRUE(card->activeSelf());
    EXPECT_FALSE(card->Child("close")->activeSelf()) << "the close button waits for the countdown";
    // Following the link leaves the card open; its effect is the 180-second cooldown checked at
    // the end.
    ASSERT_TRUE(EventSystem::ClickObject(card->Child("link")));
    // Twice the 2.5 seconds after which the advert would close itself if autoClose were on.
    Seconds(5);
    EXPECT_EQ(ended, -1) << "in the window the card stays until the player closes it";
    EXPECT_TRUE(Slot(0).isLook);
    ASSERT_TRUE(card->Child("close")->activeSelf());
    ASSERT_TRUE(EventSystem::ClickObject(card->Child("close")));
    Frames(1);
    EXPECT_NE(ended, -1);
    EXPECT_FALSE(card->activeSelf());
    // Only one frame has been stepped since the press, about 0.017 seconds, which the tolerance
    // covers.
    EXPECT_NEAR(Slot(0).reviewCnt, 180, 0.05f);
}
