#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/Audio.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"

namespace {
std::filesystem::path Sound(const char* name) { return Resources::Root() / "sound" / (std::string(name) + ".ogg"); }

// Waits up to `seconds` for a condition.
bool Eventually(const std::function<bool()>& cond, double seconds = 3) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

// With SDL's dummy driver (CI, no sound card) the window keeps the silent
// device: the game still gets players that keep their state and the clips' lengths.
TEST(SdlAudio, DummyDriverKeepsTheSilentDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    EXPECT_FALSE(MixerSession::Open({}, why));
    EXPECT_FALSE(why.empty());

    WindowSettings o;
    std::string error;
    auto backend = CreateSdlBackend(o, error);
    ASSERT_TRUE(backend) << error;
    float len = AudioDevice::FileLength(Sound("button"));
    EXPECT_GT(len, 0);
    auto clip = AudioDevice::main().LoadClip("button", Sound("button"), ClipUse::Effect);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, len);
    EXPECT_FALSE(clip->data) << "decoded by a mixer that should not be open";
    auto player = AudioDevice::main().CreatePlayer(false);
    player->SetClip(clip);
    player->SetVolume(0.5f);
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    player->Pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->paused());
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);
}

// The mixer itself, on the dummy driver (which plays in real time into nothing).
class MixerTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        session_ = MixerSession::Open({.allowSilentDriver = true}, why);
        ASSERT_TRUE(session_) << why;
        device_ = MakeMixerDevice(session_);
    }
    void TearDown() override {
        device_.reset();
        if (session_) session_->Close();
    }
    std::shared_ptr<MixerSession> session_;
    std::unique_ptr<AudioDevice> device_;
};

TEST_F(MixerTest, EffectsPlayOnTheirOwnChannelsAndEnd) {
    auto button = device_->LoadClip("button", Sound("button"), ClipUse::Effect);
    auto day = device_->LoadClip("day", Sound("day"), ClipUse::Effect);
    ASSERT_TRUE(button && day);
    EXPECT_NEAR(button->length, AudioDevice::FileLength(Sound("button")), 1e-4);
    EXPECT_FALSE(device_->LoadClip("none", Sound("no_such_clip"), ClipUse::Effect));

    auto a = device_->CreatePlayer(false), b = device_->CreatePlayer(false);
    a->SetClip(button);
    b->SetClip(day);
    a->Play();
    b->Play();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying()) << "one effect does not cut another off";
    // The short click ends by itself (0.06 s); the longer one is still on.
    EXPECT_TRUE(Eventually([&] { return !a->isPlaying(); }));
    EXPECT_TRUE(b->isPlaying());
    EXPECT_GT(b->time(), 0);
    b->Stop();
    EXPECT_FALSE(b->isPlaying());
    EXPECT_FLOAT_EQ(b->time(), 0);
}

TEST_F(MixerTest, MusicLoopsPausesAndSeeks) {
    auto main = device_->LoadClip("main", Sound("main"), ClipUse::LoopingMusic);
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->music());
    auto bgm = device_->CreatePlayer(true);
    bgm->SetClip(main);
    bgm->SetLoop(true);
    bgm->SetVolume(0.3f);
    bgm->Play();
    ASSERT_TRUE(bgm->isPlaying());
    EXPECT_TRUE(Eventually([&] { return bgm->time() > 0.05f; }));

    bgm->Pause();
    EXPECT_FALSE(bgm->isPlaying());
    float at = bgm->time();
    Sleep(100);
    EXPECT_FLOAT_EQ(bgm->time(), at) << "time stands still while paused";
    bgm->UnPause();
    EXPECT_TRUE(bgm->isPlaying());

    bgm->SetTime(10);
    EXPECT_NEAR(bgm->time(), 10, 0.3);
    bgm->Stop();
    EXPECT_FALSE(bgm->isPlaying());

    // The play-once music player decodes the clip off the main thread and plays it as a chunk;
    // it begins where SetTime asked.
    auto once = device_->CreatePlayer(true);
    auto over = device_->LoadClip("gameover", Sound("gameover"), ClipUse::MusicOnce);
    ASSERT_TRUE(over);
    once->SetClip(over);
    once->SetLoop(false);
    once->SetTime(1);
    once->Play();
    EXPECT_TRUE(once->isPlaying()) << "playing while it decodes";
    session_->Drain();
    EXPECT_TRUE(once->isPlaying());
    EXPECT_TRUE(Eventually([&] { return once->time() > 1.05f; }));
    EXPECT_LT(once->time(), 2.5f);
    once->Stop();
    EXPECT_FALSE(once->isPlaying());
}
