/*
 * Tests SoundManager against real clip files by stepping the engine frame by frame and reading the
 * manager's public state. Each test starts from a reset engine, gets a running player from a
 * one-object scene, makes calls, and then checks two separate things: the per-channel timers in
 * `time`, which decide whether a channel is taken, and the audio sources, which tell whether sound
 * is really playing. Several tests depend on those two disagreeing. Time passes only through
 * explicit frames, so durations are worked out as frame counts over 60.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "presentation/SoundManager.h"

namespace fs = std::filesystem;
using ID = SoundManager::ID;

namespace {

constexpr float kFrame = 1.0f / 60;

struct SoundTest : ::testing::Test {
    std::vector<std::string> warnings;
    int sink = -1;

    void SetUp() override {
        InstallEngine();
        ResetEngine();
        Resources::SetRoot(STREAMER_SOURCE_CONTENT);
        // The lambda captures this fixture, so TearDown must remove the sink before the fixture
        // goes away. Everything above or below Info level is kept, which lets a test prove silence
        // with an empty list.
        sink = Log::AddSink([this](Log::Level level, std::string_view line) {
            if (level != Log::Level::Info) warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        ResetEngine();
        // Puts back the root for the test that points Resources at its own temporary folder.
        Resources::SetRoot(STREAMER_SOURCE_CONTENT);
    }

    // A scene holding only the sound player, started by one frame.
    SoundManager& Start() {
        World::main().RegisterScene("T", [](World& w) { w.CreateRoot("Sound")->Add<SoundManager>(); });
        World::main().LoadSceneNow("T");
        // The first frame completes the start-up: before it `main` already exists, but Play is
        // ignored.
        World::main().Frame(kFrame);
        EXPECT_NE(SoundManager::main, nullptr);
        return *SoundManager::main;
    }
    static void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) StepFrame(dt);
    }
    static float Length(ID id) {
        // Reads the length from the source file itself, not through the manager, so the expected
        // times are independent of the code under test.
        return AudioDevice::FileLength(fs::path(STREAMER_SOURCE_CONTENT) / "sound" / (std::string(SoundManager::Name(id)) + ".ogg"));
    }
    static bool Playing(const SoundManager& s, int ch) { return s.audioSource[ch]->isPlaying(); }
    // Counts by timer and not by isPlaying, so a channel that was stopped early still counts until
    // its time runs out.
    static int Busy(const SoundManager& s) {
        int n = 0;
        for (float t : s.time) n += t > 0;
        return n;
    }
};

// The expected use of each clip. An id not listed here is expected to be an Effect, so a new music
// id must be added or the start test fails on it.
ClipUse UseOfId(ID id) {
    switch (id) {
        case ID::main: case ID::stream: case ID::epilogue:
            return ClipUse::LoopingMusic;
        case ID::news: case ID::rest: case ID::shop: case ID::ending: case ID::gameover:
            return ClipUse::MusicOnce;
        default:
            return ClipUse::Effect;
    }
}

}  // namespace

TEST_F(SoundTest, StartLoadsEveryClipByItsIdNameAndMakesTheMusicPlayers) {
    SoundManager& s = Start();
    for (int i = 0; i < SoundManager::kClips; ++i) {
        ID id = static_cast<ID>(i);
        SCOPED_TRACE(SoundManager::Name(id));
        // Must be fatal, since the following lines dereference the clip.
        ASSERT_NE(s.clip[i], nullptr);
        EXPECT_EQ(s.clip[i]->name, SoundManager::Name(id));
        EXPECT_EQ(s.clip[i]->use, UseOfId(id));
        EXPECT_GT(s.clip[i]->length, 0);
        EXPECT_FLOAT_EQ(s.GetClipLength(id), Length(id));
    }
    EXPECT_STREQ(SoundManager::Name(ID::logo), "logo");
    EXPECT_STREQ(SoundManager::Name(ID::get), "get");
    EXPECT_TRUE(s.audioSourceBGM->loop());
    EXPECT_FALSE(s.audioSourceBGMOne->loop());
    for (auto& ch : s.audioSource) EXPECT_NE(ch, nullptr);
    EXPECT_TRUE(warnings.empty());
}

// The ids all differ, so no call can reuse an earlier one's channel. Channels fill from 0 in call
// order, and the sixth id, `day`, must displace none of the five already there. No frame runs in
// between, so each timer still holds the full clip length.
TEST_F(SoundTest, SixEffectsInOneFrameFillTheFiveChannelsAndDropTheSixth) {
    SoundManager& s = Start();
    const ID six[] = {ID::logo, ID::button, ID::monitor, ID::on, ID::talk, ID::day};
    // The arguments after the id are the most copies allowed, whether PauseAll may pause the
    // sound, and whether a quick repeat frees the previous copy's channel.
    for (ID id : six) s.Play(id, 1, true, true);
    for (int ch = 0; ch < SoundManager::kChannels; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(s.ids[ch], six[ch]);
        EXPECT_FLOAT_EQ(s.time[ch], Length(six[ch]));
        EXPECT_TRUE(Playing(s, ch));
        EXPECT_EQ(s.audioSource[ch]->clip(), s.clip[static_cast<int>(six[ch])]);
        EXPECT_TRUE(s.isPauseOK[ch]);
    }
    EXPECT_TRUE(warnings.empty());  // a dropped effect is silent
}

TEST_F(SoundTest, TalkOnEveryTypedLetterKeepsRestartingOnChannelZero) {
    SoundManager& s = Start();
    for (int letter = 0; letter < 12; ++letter) {
        s.Play(ID::talk, 1, true, true);
        ASSERT_EQ(s.ids[0], ID::talk);
        ASSERT_FLOAT_EQ(s.time[0], Length(ID::talk));
        // With a maximum of one copy, each repeat gives up the old channel first and then takes
        // the lowest free one, which is 0 again. Without that the letters would spread over the
        // channels or be refused.
        ASSERT_EQ(Busy(s), 1) << "letter " << letter;
        Frames(1);  // shorter than the blip, so the previous copy is still sounding
    }
}

TEST_F(SoundTest, QuickRepeatFreesThePreviousChannelAndLetsItPlayOnWhenALowerOneIsFree) {
    SoundManager& s = Start();
    s.Play(ID::button, 1, true, true);  // channel 0, 0.06 s
    s.Play(ID::talk, 1, true, true);    // channel 1
    s.time[1] = 10;                     // keep the first talk sounding while the button ends
    // Five frames are 5/60, about 0.083 s, which outlasts the button's 0.06 s but leaves channel 1
    // with roughly 9.9 s on its timer.
    Frames(5);                          // the button's time runs out: channel 0 is free again
    ASSERT_LE(s.time[0], 0);
    s.Play(ID::talk, 1, true, true);
    EXPECT_EQ(s.ids[0], ID::talk);
    EXPECT_GT(s.time[0], 0);
    EXPECT_LE(s.time[1], 0) << "the previous copy's channel is free";
    EXPECT_TRUE(Playing(s, 1)) << "and its sound is not cut off";
}

TEST_F(SoundTest, WithoutQuickAnEffectPlaysAtMostMaxCopies) {
    struct Case {
        int max, plays, copies;
    };
    // In the second case, for example, the first two plays take channels 0 and 1 and the third is
    // refused, because two copies are already busy.
    for (Case c : {Case{1, 3, 1}, Case{2, 3, 2}, Case{3, 3, 3}}) {
        SCOPED_TRACE("max " + std::to_string(c.max));
        // The player outlives scene loads, so without a reset the previous case's busy channels
        // would count against this one.
        ResetEngine();
        SoundManager& s = Start();
        for (int i = 0; i < c.plays; ++i) s.Play(ID::day, c.max, false, false);
        EXPECT_EQ(Busy(s), c.copies);
        for (int ch = 0; ch < c.copies; ++ch) EXPECT_EQ(s.ids[ch], ID::day);
    }
}

TEST_F(SoundTest, StoppedChannelsStayBusyUntilTheirRealTimeRunsOut) {
    SoundManager& s = Start();
    s.Play(ID::logo, 1, true, true);    // 1.5 s on channel 0
    s.Play(ID::monitor, 1, true, true); // 0.7 s on channel 1
    s.PlayBGM(ID::main);
    s.PlayBGMOne(ID::news);
    s.StopAll();
    for (int ch : {0, 1}) EXPECT_FALSE(Playing(s, ch));
    EXPECT_FALSE(s.audioSourceBGM->isPlaying());
    EXPECT_FALSE(s.audioSourceBGMOne->isPlaying());
    // StopAll silences the source but leaves the timer at its full value, and the timer is what
    // Play looks at.
    EXPECT_FLOAT_EQ(s.time[0], Length(ID::logo));

    s.Play(ID::day, 1, true, true);
    EXPECT_EQ(s.ids[2], ID::day) << "lands on the channel that was free before StopAll";
    EXPECT_TRUE(Playing(s, 2));

    // The timers run on real time: a stopped game clock does not hold them.
    Time::timeScale = 0;
    // 48 frames at 1/60 s take 0.8 s off each timer: 0.7 s falls below zero, while 1.5 s keeps
    // about 0.7 s.
    Frames(48);  // 0.8 s: monitor's channel has run out, logo's has not
    EXPECT_LE(s.time[1], 0);
    EXPECT_GT(s.time[0], 0);
    s.Play(ID::on, 1, true, true);
    EXPECT_EQ(s.ids[1], ID::on);
}

TEST_F(SoundTest, VolumesAreLevelOverSixClampedToTheLevelRange) {
    SoundManager& s = Start();
    struct Case {
        int level;
        float volume;
    };
    for (Case c : {Case{0, 0}, Case{3, 0.5f}, Case{6, 1}, Case{-2, 0}, Case{9, 1}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        s.SetVolumeBGM(c.level);
        // Effects get the mirrored level so that a mix-up of the two settings shows. Level 9 gives
        // music 6/6 = 1, while effects get -3, clamped to 0.
        s.SetVolumeSE(6 - c.level);
        EXPECT_FLOAT_EQ(s.audioSourceBGM->volume(), c.volume);
        EXPECT_FLOAT_EQ(s.audioSourceBGMOne->volume(), c.volume);
        for (auto& ch : s.audioSource) EXPECT_FLOAT_EQ(ch->volume(), std::clamp(6 - c.level, 0, 6) / 6.0f);
    }
}

TEST_F(SoundTest, LevelsSetBeforeThePlayerStartedApplyWhenItStarts) {
    World::main().RegisterScene("T", [](World& w) { w.CreateRoot("Sound")->Add<SoundManager>(); });
    World::main().LoadSceneNow("T");
    ASSERT_NE(SoundManager::main, nullptr);
    SoundManager::main->SetVolumeBGM(0);  // the boot scene's first step, before the first frame
    SoundManager::main->SetVolumeSE(2);
    SoundManager::main->Play(ID::logo, 1, true, true);  // too early: ignored, not a crash
    Frames(1);
    SoundManager& s = *SoundManager::main;
    EXPECT_FLOAT_EQ(s.audioSourceBGM->volume(), 0);
    EXPECT_FLOAT_EQ(s.audioSourceBGMOne->volume(), 0);
    for (auto& ch : s.audioSource) EXPECT_FLOAT_EQ(ch->volume(), 2 / 6.0f);
    // The early Play was dropped, not queued for the first frame.
    EXPECT_EQ(Busy(s), 0);
}

TEST_F(SoundTest, MusicPlayersAreIndependentAndPauseSparesUnpausableChannels) {
    SoundManager& s = Start();
    s.PlayBGM(ID::main);
    s.PlayBGMOne(ID::gameover);
    EXPECT_TRUE(s.audioSourceBGM->isPlaying());
    EXPECT_EQ(s.audioSourceBGM->clip(), s.clip[static_cast<int>(ID::main)]);
    EXPECT_TRUE(s.audioSourceBGMOne->isPlaying());
    EXPECT_EQ(s.audioSourceBGMOne->clip(), s.clip[static_cast<int>(ID::gameover)]);
    s.PlayBGM(ID::stream);  // replaces the loop, the one-shot goes on
    EXPECT_EQ(s.audioSourceBGM->clip(), s.clip[static_cast<int>(ID::stream)]);
    EXPECT_TRUE(s.audioSourceBGMOne->isPlaying());

    // No frame runs between set and get, so playback cannot move the position.
    s.SetTimeBGM(3.5f);
    EXPECT_FLOAT_EQ(s.GetTimeBGM(), 3.5f);

    s.Play(ID::day, 1, true, true);    // channel 0, pausable
    s.Play(ID::logo, 1, false, true);  // channel 1, not pausable
    s.PauseAll();
    EXPECT_FALSE(s.audioSourceBGM->isPlaying());
    EXPECT_FALSE(s.audioSourceBGMOne->isPlaying());
    EXPECT_FALSE(Playing(s, 0));
    EXPECT_TRUE(Playing(s, 1));
    s.UnPauseAll();
    EXPECT_TRUE(s.audioSourceBGM->isPlaying());
    EXPECT_TRUE(Playing(s, 0));

    // One call stops both music players, the loop and the one-shot.
    s.StopBGM();
    EXPECT_FALSE(s.audioSourceBGM->isPlaying());
    EXPECT_FALSE(s.audioSourceBGMOne->isPlaying());
    EXPECT_TRUE(Playing(s, 0)) << "StopBGM leaves the effects alone";
}

// The ending song fades out under the final screen: both music players go quiet over the
// fade's real time and stop; music started meanwhile plays at the full level again.
TEST_F(SoundTest, MusicFadesOutOverItsTimeAndNewMusicEndsTheFade) {
    SoundManager& s = Start();
    s.SetVolumeBGM(6);
    s.PlayBGMOne(ID::ending);
    s.FadeOutBGM(1);
    float last = 1;
    // 54 frames are 0.9 s of a 1 s fade. The volume must drop on every single frame, and the
    // player must still be running at the end.
    for (int i = 0; i < 54; ++i) {
        World::main().Frame(kFrame);
        ASSERT_LT(s.audioSourceBGMOne->volume(), last) << "frame " << i;
        last = s.audioSourceBGMOne->volume();
    }
    EXPECT_TRUE(s.audioSourceBGMOne->isPlaying());
    EXPECT_LT(last, 0.15f);
    // Ten more frames bring the total to 64, about 1.07 s, just past the end of the fade.
    for (int i = 0; i < 10; ++i) World::main().Frame(kFrame);
    EXPECT_FALSE(s.audioSourceBGMOne->isPlaying());
    EXPECT_FALSE(s.fadingOut());
    EXPECT_FLOAT_EQ(s.audioSourceBGMOne->volume(), 1) << "a stopped player is back at the level";

    s.PlayBGM(ID::main);
    s.FadeOutBGM(1);
    for (int i = 0; i < 30; ++i) World::main().Frame(kFrame);
    s.PlayBGM(ID::stream);
    EXPECT_FALSE(s.fadingOut());
    EXPECT_FLOAT_EQ(s.audioSourceBGM->volume(), 1);
    // Runs well beyond the point where the abandoned fade would have ended, to show that it no
    // longer stops the new music.
    for (int i = 0; i < 60; ++i) World::main().Frame(kFrame);
    EXPECT_TRUE(s.audioSourceBGM->isPlaying());
}

TEST_F(SoundTest, TheFirstPlayerSurvivesSceneLoadsAndLaterOnesRemoveThemselves) {
    SoundManager& first = Start();
    first.PlayBGM(ID::main);
    World::main().RegisterScene("U", [](World& w) {
        w.CreateRoot("Sound")->Add<SoundManager>();
        w.CreateRoot("Other");
    });
    World::main().LoadSceneNow("U");
    Frames(1);
    EXPECT_EQ(SoundManager::main, &first);
    EXPECT_TRUE(first.audioSourceBGM->isPlaying()) << "a scene change does not stop the music";
    int players = 0;
    for (auto& r : World::main().roots()) {
        std::vector<SoundManager*> found;
        // Roots marked destroyed can still be in the list, and the surplus player must not be
        // counted through one.
        if (!r->destroyed()) r->GetAllInChildren(found);
        players += static_cast<int>(found.size());
    }
    EXPECT_EQ(players, 1);
    // Shows that the second scene really loaded, so the single player is not just the result of a
    // load that did nothing.
    EXPECT_NE(World::main().Find("Other"), nullptr);

    ResetEngine();
    EXPECT_EQ(SoundManager::main, nullptr) << "destroying the player clears main";
}

TEST_F(SoundTest, MissingOrBrokenClipsStaySilentAndAreReportedOnce) {
    // A content folder with every clip but "talk" and "stream", and an "up" that is not a sound.
    fs::path root = fs::temp_directory_path() / ("sound-fixture-" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart; a folder left by an earlier run with the same id
    // is cleared first.
    fs::remove_all(root);
    fs::create_directories(root / "sound");
    for (auto& f : fs::directory_iterator(fs::path(STREAMER_SOURCE_CONTENT) / "sound")) {
        std::string stem = f.path().stem().string();
        if (stem != "talk" && stem != "stream" && stem != "up") fs::copy_file(f.path(), root / "sound" / f.path().filename());
    }
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // clips are loaded.
    std::ofstream(root / "sound" / "up.ogg") << "not a sound";
    // Has to come before Start, which loads the clips from the current root.
    Resources::SetRoot(root);

    SoundManager& s = Start();
    for (ID id : {ID::talk, ID::stream, ID::up}) EXPECT_EQ(s.clip[static_cast<int>(id)], nullptr) << SoundManager::Name(id);
    EXPECT_NE(s.clip[static_cast<int>(ID::day)], nullptr);
    EXPECT_EQ(s.GetClipLength(ID::talk), 0);

    // Drops whatever was logged while loading, so the count below covers only the play calls: six
    // calls on two silent ids give two lines.
    warnings.clear();
    for (int i = 0; i < 3; ++i) {
        s.Play(ID::talk, 1, true, true);
        s.PlayBGM(ID::stream);
    }
    EXPECT_EQ(Busy(s), 0);
    EXPECT_FALSE(s.audioSourceBGM->isPlaying());
    EXPECT_EQ(warnings.size(), 2u) << "one line per silent id, however often it is asked for";

    s.Play(ID::day, 1, true, true);  // the others still play
    EXPECT_EQ(s.ids[0], ID::day);
    fs::remove_all(root);
}
