#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <thread>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SoundDecoder.h"
#include "recording.h"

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

// The clips as the sound player loads them.
struct GameClip {
    const char* name;
    ClipUse use;
};
constexpr GameClip kGameClips[] = {
    {"logo", ClipUse::Effect},          {"main", ClipUse::LoopingMusic}, {"button", ClipUse::Effect},
    {"monitor", ClipUse::Effect},       {"on", ClipUse::Effect},         {"stream", ClipUse::LoopingMusic},
    {"talk", ClipUse::Effect},          {"day", ClipUse::Effect},        {"success", ClipUse::Effect},
    {"fault", ClipUse::Effect},         {"up", ClipUse::Effect},         {"news", ClipUse::MusicOnce},
    {"rest", ClipUse::MusicOnce},       {"shop", ClipUse::MusicOnce},    {"epilogue", ClipUse::LoopingMusic},
    {"ending", ClipUse::MusicOnce},     {"gameover", ClipUse::MusicOnce}, {"get", ClipUse::Effect},
};

// The log's lines while it lives.
struct LogLines {
    std::vector<std::string> info, warnings;
    int sink = Log::AddSink([this](Log::Level level, std::string_view line) {
        (level == Log::Level::Info ? info : warnings).emplace_back(line);
    });
    ~LogLines() { Log::RemoveSink(sink); }
};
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
    session_->Drain();  // both decoded: they start as they are played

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

    // The play-once music player checks the clip off the main thread and streams it on its
    // channel; it begins where SetTime asked.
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

// Start-up as the game does it, many times: the clips decode on the worker while
// the main thread opens the looping music, and the logo plays at once. Every clip
// decodes, and the logo sounds.
TEST(SdlAudioStart, EveryClipDecodesOnEveryStart) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogLines log;
    for (int start = 0; start < 30; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        std::string why;
        auto session = MixerSession::Open({.allowSilentDriver = true}, why);
        ASSERT_TRUE(session) << why;
        auto device = MakeMixerDevice(session);
        std::vector<std::shared_ptr<AudioClip>> clips;
        for (const auto& c : kGameClips) clips.push_back(device->LoadClip(c.name, Sound(c.name), c.use));
        auto logo = device->CreatePlayer(false);
        logo->SetClip(clips[0]);
        logo->Play();
        // Its time runs once its chunk sounds (the music behind it may still be decoding).
        EXPECT_TRUE(Eventually([&] { return logo->time() > 0; }, 10)) << "the logo stayed silent";
        session->Drain();
        for (size_t i = 0; i < clips.size(); ++i) EXPECT_TRUE(clips[i]) << kGameClips[i].name;
        logo.reset();
        device.reset();
        session->Close();
        ASSERT_TRUE(log.warnings.empty()) << log.warnings.front();
    }
}

class RecordingTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("streamer-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::string why;
        session_ = MixerSession::Open({.recordTo = (dir_ / "mix.raw").string()}, why);
        ASSERT_TRUE(session_) << why;
        device_ = MakeMixerDevice(session_);
    }
    void TearDown() override {
        device_.reset();
        if (session_) session_->Close();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::remove_all(dir_);
    }
    // The disk driver keeps time by the clock, so a busy machine records less
    // in the same time: wait for what the mix holds, not for a time.
    bool RecordedAtLeast(uintmax_t frames) {
        return Eventually([&] {
            std::error_code e;
            return std::filesystem::file_size(dir_ / "mix.raw", e) / (2 * sizeof(float)) >= frames;
        }, 10);
    }
    // Closes the session; the recording must then be the one clip the journal
    // tells of (`events` lines of it), sample for sample through the output
    // stage, with silence before and after it.
    void ExpectTheRecordingIsItsOneClip(const LogLines& log, size_t events) {
        device_.reset();
        session_->Close();
        std::vector<float> rec = recording::ReadRaw(dir_ / "mix.raw");
        auto journal = recording::ParseJournal(log.info);
        ASSERT_EQ(journal.size(), events);
        recording::Clips clips(Resources::Root() / "sound");
        auto stretches = recording::Stretches(journal, clips, rec.size() / 2);
        ASSERT_EQ(stretches.size(), 1u);
        const auto& s = stretches[0];
        std::vector<float> sound = recording::Render(s, clips, s.begin, s.end);
        // The file may begin with buffers SDL wrote before the mixer counted: find them.
        std::optional<uint64_t> shift;
        for (uint64_t k = 0; k <= 8 && !shift; ++k) {
            uint64_t at = s.begin + k * recording::kBuffer;
            bool same = at * 2 + sound.size() <= rec.size();
            for (size_t i = 0; same && i < sound.size(); ++i) same = rec[at * 2 + i] == MixerSession::Shape(sound[i]);
            if (same) shift = k * recording::kBuffer;
        }
        ASSERT_TRUE(shift) << "the recording is not the clip";
        for (uint64_t i = 0; i < (s.begin + *shift) * 2; ++i) ASSERT_EQ(rec[i], 0.0f) << "sound before the start";
        for (uint64_t i = (s.end + *shift) * 2; i < rec.size(); ++i) ASSERT_EQ(rec[i], 0.0f) << "sound after the end";
        stretch_ = s;
    }

    std::filesystem::path dir_;
    std::shared_ptr<MixerSession> session_;
    std::unique_ptr<AudioDevice> device_;
    recording::Stretch stretch_;
};

// A clip that cannot be decoded is tried once more, then named in the log with
// the reason; its player stays silent and the others play on.
TEST_F(RecordingTest, AClipThatCannotBeDecodedIsTriedAgainThenLoggedWithTheReason) {
    LogLines log;
    // The headers say how long it is; the codebooks behind them are broken.
    std::filesystem::path broken = dir_ / "broken.ogg";
    std::filesystem::copy_file(Sound("day"), broken);
    {
        std::fstream f(broken, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(200);
        std::string junk(600, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    auto clip = device_->LoadClip("broken", broken, ClipUse::Effect);
    ASSERT_TRUE(clip) << "its length reads from the headers";
    auto player = device_->CreatePlayer(false);
    player->SetClip(clip);
    player->Play();
    session_->Drain();
    EXPECT_FALSE(player->isPlaying());
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("cannot decode the sound " + broken.string() + ": "), std::string::npos);
    EXPECT_NE(log.warnings[0].find("Vorbis"), std::string::npos) << "the reason: " << log.warnings[0];
    EXPECT_NE(log.warnings[0].find("tried twice"), std::string::npos);
    player->Play();  // played again: still silent, not tried or logged again
    session_->Drain();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(log.warnings.size(), 1u);
}

// Music played once is decoded through when it loads, and a stream kept ready:
// its first play starts on the next buffer, as an effect does, not after a decode.
TEST_F(RecordingTest, MusicPlayedOnceStartsAtOnceOnItsFirstPlay) {
    LogLines log;
    auto over = device_->LoadClip("gameover", Sound("gameover"), ClipUse::MusicOnce);
    ASSERT_TRUE(over);
    session_->Drain();
    auto once = device_->CreatePlayer(true);
    once->SetClip(over);
    once->Play();
    session_->FlushNotes();  // no wait for the worker
    auto events = recording::ParseJournal(log.info);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].clip, "gameover");
    EXPECT_EQ(events[0].kind, recording::Event::Start);
}

// Looping music crosses its end without a seam: recorded from just before the
// end of the title music, the mix is the clip's last half second followed by its
// first, sample for sample, at the music's volume through the output stage.
TEST_F(RecordingTest, LoopingMusicCrossesItsEndSampleForSample) {
    LogLines log;
    auto main = device_->LoadClip("main", Sound("main"), ClipUse::LoopingMusic);
    ASSERT_TRUE(main);
    auto bgm = device_->CreatePlayer(true);
    bgm->SetClip(main);
    bgm->SetLoop(true);
    bgm->SetVolume(0.5f);
    bgm->SetTime(main->length - 0.5f);
    bgm->Play();
    ASSERT_TRUE(RecordedAtLeast(56000)) << "the mix stopped growing";  // a second and what SDL wrote ahead
    bgm->Stop();
    Sleep(100);
    ASSERT_NO_FATAL_FAILURE(ExpectTheRecordingIsItsOneClip(log, 2));  // a start and a stop
    EXPECT_GT(stretch_.end - stretch_.begin, 44100u) << "a second across the loop's end";
}

// Music played once streams on its channel instead of being held decoded:
// played from 3 s (1.2 s before its end), the mix is the rest of the clip,
// sample for sample at its volume, and then silence.
TEST_F(RecordingTest, MusicPlayedOnceStreamsSampleForSampleWithoutBeingHeldDecoded) {
    LogLines log;
    auto over = device_->LoadClip("gameover", Sound("gameover"), ClipUse::MusicOnce);
    ASSERT_TRUE(over);
    session_->Drain();
    EXPECT_EQ(session_->decodedBytes(), 0u) << "held decoded";
    auto once = device_->CreatePlayer(true);
    once->SetClip(over);
    once->SetVolume(0.5f);
    once->SetTime(3);
    once->Play();
    EXPECT_TRUE(once->isPlaying());
    EXPECT_TRUE(Eventually([&] { return !once->isPlaying(); }, 10)) << "still playing 10 s after its end";
    Sleep(200);  // silence after it
    ASSERT_NO_FATAL_FAILURE(ExpectTheRecordingIsItsOneClip(log, 1));  // a start; it ends by itself
    EXPECT_GT(stretch_.end - stretch_.begin, 50000u) << "the clip's last 1.2 s";
    ASSERT_TRUE(log.warnings.empty()) << log.warnings.front();
}

// Effects from 16-bit mono files are held as those samples, a quarter of the
// mixer's float stereo, and sound as the decoded chunk would: looped from just
// before its end, the mix is its last part and then its start, sample for
// sample, and the channel stops when told.
TEST_F(RecordingTest, EffectsAreHeldAsTheir16BitSamplesAndSoundSampleForSample) {
    LogLines log;
    std::vector<Uint8> whole;
    std::string why;
    ASSERT_TRUE(DecodeSoundFile(Sound("day"), session_->format(), whole, why)) << why;
    auto day = device_->LoadClip("day", Sound("day"), ClipUse::Effect);
    ASSERT_TRUE(day);
    session_->Drain();
    EXPECT_EQ(session_->decodedBytes(), whole.size() / 4);
    auto player = device_->CreatePlayer(false);
    player->SetClip(day);
    player->SetLoop(true);
    player->SetVolume(0.5f);
    // A time the journal writes exactly, so that the frame it names is the one played from.
    player->SetTime(std::floor((day->length - 0.3f) * 4) / 4);
    player->Play();
    ASSERT_TRUE(RecordedAtLeast(36000)) << "the mix stopped growing";  // past the loop's end and what SDL wrote ahead
    player->Stop();
    Sleep(100);
    ASSERT_NO_FATAL_FAILURE(ExpectTheRecordingIsItsOneClip(log, 2));  // a start and a stop
    EXPECT_GT(stretch_.end - stretch_.begin, 20000u) << "across the loop's end";
    ASSERT_TRUE(log.warnings.empty()) << log.warnings.front();
}

// What packs: float stereo made from 16-bit mono, read back bit for bit from
// any frame; anything else stays as it is.
TEST(SdlAudioPacking, OnlyFloatStereoOf16BitMonoSamplesPacksAndItReadsBackBitForBit) {
    auto bytes = [](std::initializer_list<float> v) {
        std::vector<Uint8> b(v.size() * sizeof(float));
        std::memcpy(b.data(), std::data(v), b.size());
        return b;
    };
    const float one = 1.0f / 32768;
    const SampleFormat f32{44100, AUDIO_F32SYS, 2};
    struct Case {
        const char* what;
        std::vector<Uint8> samples;
        SampleFormat format;
        bool packs;
    } cases[] = {
        {"16-bit mono", bytes({0, 0, one, one, -1, -1, 32767 * one, 32767 * one, -5 * one, -5 * one}), f32, true},
        {"channels unlike", bytes({one, one, one, 2 * one}), f32, false},
        {"between two 16-bit steps", bytes({one / 2, one / 2}), f32, false},
        {"a full-scale positive sample", bytes({1, 1}), f32, false},
        {"a negative zero", bytes({-0.0f, -0.0f}), f32, false},
        {"16-bit mixer samples", std::vector<Uint8>(8), SampleFormat{44100, AUDIO_S16SYS, 2}, false},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> mono{1};
        EXPECT_EQ(PackMonoS16(c.samples, c.format, mono), c.packs) << c.what;
        if (!c.packs) {
            EXPECT_TRUE(mono.empty()) << c.what;
            continue;
        }
        auto stream = OpenPackedStream(std::make_shared<const std::vector<int16_t>>(mono));
        EXPECT_EQ(stream->frames(), c.samples.size() / 8);
        std::vector<Uint8> back(c.samples.size() + 8, 0xAB);
        EXPECT_EQ(stream->Read(back.data(), back.size()), c.samples.size()) << "no more than it holds";
        EXPECT_EQ(std::vector<Uint8>(back.begin(), back.begin() + static_cast<long>(c.samples.size())), c.samples);
        ASSERT_TRUE(stream->Seek(3));
        EXPECT_EQ(stream->Read(back.data(), 7), 0u) << "whole frames only";
        EXPECT_EQ(stream->Read(back.data(), 16), 16u);
        EXPECT_EQ(std::memcmp(back.data(), c.samples.data() + 24, 16), 0) << "from the frame sought";
    }
}

// The output stage: quiet sounds keep their shape at the output gain; however
// loud the sum, no sample reaches full scale, and louder stays louder.
TEST(SdlAudioOutput, TheOutputStageKeepsHeadroomAndNeverReachesFullScale) {
    const float g = MixerSession::kOutputGain;
    for (float x : {0.0f, 0.1f, -0.5f, 1.0f, -1.7f})
        EXPECT_FLOAT_EQ(MixerSession::Shape(x), x * g) << x << " is below the knee";
    float last = 0;
    for (float x = 0; x < 40; x += 0.01f) {
        float y = MixerSession::Shape(x);
        EXPECT_LE(y, MixerSession::kCeiling) << x;
        EXPECT_GE(y, last) << x;
        EXPECT_FLOAT_EQ(MixerSession::Shape(-x), -y);
        last = y;
    }
    EXPECT_GT(MixerSession::Shape(4.0f), MixerSession::kKnee) << "the ceiling is reached softly, not by a wall";
}
