// Listens to the game: the steady bot plays the boot, the title, a stream day and
// a study day in a window while SDL's disk driver records the mix. The mix is then
// rebuilt from the clip files and the journal of starts and stops the game logged:
// every clip must sound at its frame and volume, music under the effects, nothing
// clipped, no silence while looping music plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/KeyValueStore.h"
#include "recording.h"

namespace fs = std::filesystem;
using namespace recording;

namespace {

const std::set<std::string> kMusic = {"main", "stream", "epilogue", "news", "rest", "shop", "ending", "gameover"};

struct Session {
    int level = 3;
    fs::path dir;
    int exitCode = -1;
    std::vector<std::string> log;
};

// Plays the game with both volume levels set to `level` and records it.
Session Play(int level) {
    Session r;
    r.level = level;
    r.dir = fs::temp_directory_path() / ("streamer-listen-" + std::to_string(::getpid()) + "-" + std::to_string(level));
    fs::remove_all(r.dir);
    fs::create_directories(r.dir);
    if (level != 3) {
        static std::mutex one;  // the process has one store
        std::lock_guard<std::mutex> lk(one);
        KeyValueStore& store = KeyValueStore::main();
        EXPECT_TRUE(store.Open((r.dir / "save.db").string()));
        store.SetInt("bgm", level);
        store.SetInt("se", level);
        store.Close();
    }
    std::string d = r.dir.string();
    std::string cmd = std::string(STREAMER_GAME_PROGRAM) + " --seed 5 --autoplay steady:quick=off --frames 1800 --renderer software" +
                      " --data-dir " + d + " --log " + d + "/log.txt --record-sound " + d + "/mix.raw >" + d +
                      "/out.txt 2>&1";
    r.exitCode = std::system(cmd.c_str());
    std::ifstream in(r.dir / "log.txt");
    for (std::string line; std::getline(in, line);) r.log.push_back(line);
    return r;
}

// The constant between the journal's frames and the file's: the buffers SDL
// wrote before the mixer began counting. Found where the first sound fits best.
int64_t Shift(const std::vector<float>& rec, const std::vector<Stretch>& stretches, Clips& clips) {
    int64_t best = 0;
    double bestErr = 1e300;
    for (int64_t k = 0; k <= 8; ++k) {
        int64_t shift = k * kBuffer;
        std::vector<float> mix(std::min<size_t>(rec.size(), 44100 * 2 * 4), 0.0f);
        for (const auto& s : stretches) Add(mix, s, clips, shift);
        double err = 0;
        for (size_t i = 0; i < mix.size(); ++i) {
            double e = rec[i] - MixerSession::Shape(mix[i]);
            err += e * e;
        }
        if (err < bestErr) {
            bestErr = err;
            best = shift;
        }
    }
    return best;
}

void Check(const Session& r) {
    SCOPED_TRACE("levels " + std::to_string(r.level));
    ASSERT_EQ(r.exitCode, 0) << "see " << (r.dir / "out.txt");
    for (const auto& line : r.log) EXPECT_EQ(line.rfind("warning:", 0), std::string::npos) << line;
    for (const auto& line : r.log) EXPECT_EQ(line.rfind("error:", 0), std::string::npos) << line;
    std::vector<float> rec = ReadRaw(r.dir / "mix.raw");
    uint64_t frames = rec.size() / 2;
    ASSERT_GT(frames, 44100u * 20) << "a recording of at least 20 s";

    std::vector<Event> events = ParseJournal(r.log);
    std::set<std::string> played;
    for (const auto& e : events)
        if (e.kind == Event::Start) played.insert(e.clip);
    for (const char* clip : {"logo", "main", "button", "monitor", "on", "stream", "talk", "day", "fault", "success", "up"})
        EXPECT_TRUE(played.count(clip)) << clip << " was never played: the run did not reach its stream and study days";

    Clips clips(fs::path(STREAMER_SOURCE_CONTENT) / "sound");
    std::vector<Stretch> stretches = Stretches(events, clips, frames);
    int64_t shift = Shift(rec, stretches, clips);
    std::vector<float> mix(rec.size(), 0.0f), music(rec.size(), 0.0f), effects(rec.size(), 0.0f);
    for (const auto& s : stretches) {
        Add(mix, s, clips, shift);
        Add(kMusic.count(s.clip) ? music : effects, s, clips, shift);
    }
    std::vector<float> expected(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) expected[i] = MixerSession::Shape(mix[i]);

    // Every clip at its frame and volume: what is left after taking the rebuilt
    // mix away is far below the clip itself in its first half second.
    for (const auto& s : stretches) {
        std::vector<float> own = Render(s, clips, s.begin, s.begin + 22050);
        uint64_t b = s.begin + static_cast<uint64_t>(shift);
        double ownEnergy = 0, left = 0;
        for (size_t i = 0; i < own.size() && b * 2 + i < rec.size(); ++i) {
            double o = own[i] * MixerSession::kOutputGain, d = rec[b * 2 + i] - expected[b * 2 + i];
            ownEnergy += o * o;
            left += d * d;
        }
        if (ownEnergy > 0) {
            EXPECT_LT(left, ownEnergy * 1e-4) << s.clip << " on " << s.where << " at frame " << s.begin
                                              << " is missing, late or at the wrong volume";
        }
    }
    double worst = 0;
    for (size_t i = 0; i < rec.size(); ++i) worst = std::max(worst, static_cast<double>(std::fabs(rec[i] - expected[i])));
    EXPECT_LT(Db(worst), -60) << "the recording and the rebuilt mix differ";

    // Nothing clipped: every sample below full scale, and the loud ones rounded off.
    Level all;
    all.Take(rec, 0, frames);
    EXPECT_LE(all.peak, MixerSession::kCeiling);

    // Looping music plays without gaps, and music sits about 6 dB under the effects.
    Level musicAlone, effectsOn, musicOwn, effectsOwn;
    for (const auto& s : stretches) {
        uint64_t b = s.begin + static_cast<uint64_t>(shift), e = std::min<uint64_t>(s.end + static_cast<uint64_t>(shift), frames);
        bool isMusic = kMusic.count(s.clip) > 0;
        (isMusic ? musicOwn : effectsOwn).Take(isMusic ? music : effects, b, e);
        if (!s.loop) continue;  // music played once may end in a quiet tail
        for (uint64_t w = b; w + 2048 <= e; w += 2048) {
            Level win;
            win.Take(rec, w, w + 2048);
            EXPECT_GT(Db(win.rms()), -60) << s.clip << " falls silent at frame " << w - static_cast<uint64_t>(shift);
        }
    }
    for (uint64_t f = 0; f < frames; ++f) {
        bool fx = effects[f * 2] != 0 || effects[f * 2 + 1] != 0;
        bool mu = music[f * 2] != 0 || music[f * 2 + 1] != 0;
        if (fx) effectsOn.Take(rec, f, f + 1);
        else if (mu) musicAlone.Take(rec, f, f + 1);
    }
    double under = Db(effectsOwn.rms()) - Db(musicOwn.rms());
    EXPECT_GT(under, 3) << "music should sit under the effects";
    EXPECT_LT(under, 9);
    std::cout << "levels " << r.level << ": whole mix peak " << Db(all.peak) << " dBFS, rms " << Db(all.rms())
              << " dBFS; music alone peak " << Db(musicAlone.peak) << ", rms " << Db(musicAlone.rms())
              << "; with effects peak " << Db(effectsOn.peak) << ", rms " << Db(effectsOn.rms())
              << "; effects' own rms " << Db(effectsOwn.rms()) << ", music's own rms " << Db(musicOwn.rms())
              << "; largest difference from the rebuilt mix " << Db(worst) << " dB\n";
}

}  // namespace

TEST(Listening, TheRecordedMixIsTheGamesSoundsAtTheirMomentsAtTheDefaultAndTheHighestLevels) {
    auto normal = std::async(std::launch::async, [] { return Play(3); });
    auto loudest = std::async(std::launch::async, [] { return Play(6); });
    Session a = normal.get(), b = loudest.get();
    Check(a);
    Check(b);
    if (!HasFailure()) {
        fs::remove_all(a.dir);
        fs::remove_all(b.dir);
    }
}
