#pragma once
// A recording of the mix, as SDL's disk driver writes it (raw interleaved float
// stereo at the mixer's rate), and the journal of sound starts and stops that the
// mixer logs while it records. From the journal and the clip files the mix can be
// rebuilt sample by sample; the recording must then be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SoundDecoder.h"

namespace recording {

constexpr int kBuffer = 1024;  // frames per mixer buffer

inline std::vector<float> ReadRaw(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> s;
    in.seekg(0, std::ios::end);
    s.resize(static_cast<size_t>(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * sizeof(float)));
    return s;
}

// One line of the journal.
struct Event {
    enum Kind { Start, Stop, Volume } kind = Start;
    std::string clip, where;  // "channel N" or "the music stream"
    double from = 0;          // seconds into the clip
    float volume = 1;
    bool loop = false;
    uint64_t frame = 0;       // the first frame of the output it affects
};

inline std::vector<Event> ParseJournal(const std::vector<std::string>& lines) {
    static const std::regex re(
        R"(sound: (\S+) (starts|stops|volume ([0-9.]+)) on (channel \d+|the music stream)(?: from ([0-9.]+) s)?)"
        R"((?: \(volume ([0-9.]+)(, looping)?\))? at frame (\d+))");
    std::vector<Event> out;
    for (const auto& line : lines) {
        std::smatch m;
        if (!std::regex_match(line, m, re)) continue;
        Event e;
        e.clip = m[1];
        e.kind = m[2] == "starts" ? Event::Start : m[2] == "stops" ? Event::Stop : Event::Volume;
        e.where = m[4];
        if (m[5].matched) e.from = std::stod(m[5]);
        if (m[3].matched) e.volume = std::stof(m[3]);
        if (m[6].matched) e.volume = std::stof(m[6]);
        e.loop = m[7].matched;
        e.frame = std::stoull(m[8]);
        out.push_back(e);
    }
    return out;
}

// Decoded clips by name, as the game decodes them.
class Clips {
public:
    explicit Clips(std::filesystem::path folder, SampleFormat format = {}) : folder_(std::move(folder)), format_(format) {}
    const std::vector<float>& operator[](const std::string& name) {
        auto& c = clips_[name];
        if (c.empty()) {
            std::vector<Uint8> bytes;
            std::string why;
            EXPECT_TRUE(DecodeSoundFile(folder_ / (name + ".ogg"), format_, bytes, why)) << name << ": " << why;
            c.resize(bytes.size() / sizeof(float));
            std::memcpy(c.data(), bytes.data(), c.size() * sizeof(float));
        }
        return c;
    }

private:
    std::filesystem::path folder_;
    SampleFormat format_;
    std::map<std::string, std::vector<float>> clips_;
};

// A stretch of one clip in the mix: frames [begin, end) of the output play the
// clip from `offset` (looping when asked) at `volume`.
struct Stretch {
    std::string clip, where;
    uint64_t begin = 0, end = 0, offset = 0;
    float volume = 1;
    bool loop = false;
};

// Turns the journal into stretches; `frames` is the recording's length.
inline std::vector<Stretch> Stretches(const std::vector<Event>& events, Clips& clips, uint64_t frames) {
    std::vector<Stretch> out;
    std::map<std::string, Stretch> open;  // by where
    auto close = [&](const std::string& where, uint64_t at) {
        auto it = open.find(where);
        if (it == open.end()) return;
        it->second.end = std::min(it->second.end, at);
        if (it->second.end > it->second.begin) out.push_back(it->second);
        open.erase(it);
    };
    for (const Event& e : events) {
        if (e.kind == Event::Stop) {
            close(e.where, e.frame);
        } else if (e.kind == Event::Volume) {
            auto it = open.find(e.where);
            if (it == open.end()) continue;
            Stretch next = it->second;
            close(e.where, e.frame);
            next.offset += e.frame - next.begin;
            next.begin = e.frame;
            next.volume = e.volume;
            open[e.where] = next;
        } else {
            close(e.where, e.frame);
            Stretch s;
            s.clip = e.clip;
            s.where = e.where;
            s.begin = e.frame;
            s.offset = static_cast<uint64_t>(static_cast<float>(e.from) * 44100.0f);
            s.volume = e.volume;
            s.loop = e.loop;
            uint64_t len = clips[e.clip].size() / 2;
            s.end = s.loop ? frames : e.frame + (len > s.offset ? len - s.offset : 0);
            open[e.where] = s;
        }
    }
    for (auto& [where, s] : open) {
        s.end = std::min(s.end, frames);
        if (s.end > s.begin) out.push_back(s);
    }
    return out;
}

// The samples a stretch sounds on output frames [from, to), interleaved stereo, at
// the mixer's own volume steps (before the output stage).
inline std::vector<float> Render(const Stretch& s, Clips& clips, uint64_t from, uint64_t to) {
    const auto& c = clips[s.clip];
    uint64_t len = c.size() / 2;
    float v = static_cast<float>(std::lround(std::clamp(s.volume, 0.0f, 1.0f) * 128)) / 128.0f;
    from = std::max(from, s.begin);
    to = std::min(to, s.end);
    std::vector<float> out(to > from ? (to - from) * 2 : 0, 0.0f);
    for (uint64_t f = from; f < to; ++f) {
        uint64_t i = s.offset + (f - s.begin);
        if (s.loop) i %= len;
        if (i >= len) break;
        out[(f - from) * 2] = c[i * 2] * v;
        out[(f - from) * 2 + 1] = c[i * 2 + 1] * v;
    }
    return out;
}

// Adds a stretch to `mix` (interleaved stereo), `shift` frames later than the journal says.
inline void Add(std::vector<float>& mix, const Stretch& s, Clips& clips, int64_t shift = 0) {
    uint64_t frames = mix.size() / 2;
    uint64_t to = std::min<uint64_t>(s.end, frames > static_cast<uint64_t>(shift) ? frames - static_cast<uint64_t>(shift) : 0);
    std::vector<float> part = Render(s, clips, s.begin, to);
    for (size_t i = 0; i < part.size(); ++i) mix[(s.begin + static_cast<uint64_t>(shift)) * 2 + i] += part[i];
}

inline double Db(double v) { return 20 * std::log10(std::max(v, 1e-12)); }

// Peak and RMS of interleaved samples over frames [begin, end).
struct Level {
    double peak = 0, sumSquares = 0;
    uint64_t count = 0;
    void Take(const std::vector<float>& s, uint64_t begin, uint64_t end) {
        for (uint64_t i = begin * 2; i < end * 2 && i < s.size(); ++i) {
            peak = std::max(peak, static_cast<double>(std::fabs(s[i])));
            sumSquares += static_cast<double>(s[i]) * s[i];
            ++count;
        }
    }
    double rms() const { return count ? std::sqrt(sumSquares / static_cast<double>(count)) : 0; }
};

}  // namespace recording
