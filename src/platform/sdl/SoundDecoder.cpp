/*
 * Turns Ogg Vorbis and WAV files into samples in the format the caller asks for, either whole into
 * a buffer or as a stream read piece by piece. The first bytes of the file choose the decoder, and
 * SDL's audio stream then changes rate, channels and sample type. A Vorbis stream decodes as it is
 * read, while a WAV stream is decoded whole first and served from memory. Float stereo samples
 * that fit can also be packed to 16-bit mono without loss and streamed back as float stereo.
 * Failures while decoding or opening are told in words through `why`; a Vorbis stream already open
 * keeps them in `error_`.
 */
#include "platform/sdl/SoundDecoder.h"

#include <SDL2/SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

namespace {
// Takes a long because ov_read returns one; the int codes of ov_fopen widen to it. OV_HOLE has no
// case, since both reading loops skip it before they ask for a text.
const char* VorbisError(long code) {
    switch (code) {
        case OV_EREAD: return "the file cannot be read";
        case OV_ENOTVORBIS: return "not Ogg Vorbis";
        case OV_EVERSION: return "an unknown Vorbis version";
        case OV_EBADHEADER: return "a damaged Vorbis header";
        case OV_EFAULT: return "the decoder failed";
        case OV_EBADLINK: return "a damaged Ogg page";
        case OV_EINVAL: return "an invalid Vorbis stream";
        default: return "a damaged Vorbis stream";
    }
}

// Interleaved 16-bit samples with their format, as the file holds them.
struct Raw {
    std::vector<Uint8> bytes;
    int freq = 0, channels = 0;
    // The default matches what ov_read is asked for: signed, two bytes, little-endian. ReadWav
    // replaces it with the file's own format, which need not be 16-bit.
    SDL_AudioFormat format = AUDIO_S16LSB;
};

bool ReadVorbis(const std::filesystem::path& file, Raw& raw, std::string& why) {
    OggVorbis_File vf;
    if (int r = ov_fopen(file.c_str(), &vf); r < 0) {
        why = VorbisError(r);
        return false;
    }
    // Set up only once the file is open, so that each return below closes it through ov_clear.
    std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> close(&vf, ov_clear);
    const vorbis_info* vi = ov_info(&vf, -1);
    if (!vi || vi->channels < 1) {
        why = "no Vorbis stream information";
        return false;
    }
    raw.freq = static_cast<int>(vi->rate);
    raw.channels = vi->channels;
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // Two bytes a sample for each channel: 1000 stereo frames reserve 4000 bytes. A total that is
    // unknown comes back negative and reserves nothing; the buffer then grows as it is filled.
    if (total > 0) raw.bytes.reserve(static_cast<size_t>(total) * 2 * static_cast<size_t>(raw.channels));
    char buf[16384];
    int first = -1;
    while (true) {
        int section = 0;
        long n = ov_read(&vf, buf, sizeof buf, 0 /* little-endian */, 2, 1, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the data: the decoder picks up after it
        if (n < 0) {
            why = VorbisError(n);
            return false;
        }
        if (first < 0) first = section;
        // A chained Ogg file may hold several streams in a row. They are joined as long as
        // channels and rate agree, because the one conversion afterwards treats all the bytes
        // alike.
        if (section != first) {
            const vorbis_info* now = ov_info(&vf, section);
            if (!now || now->channels != raw.channels || now->rate != raw.freq) {
                why = "the stream changes its format midway";
                return false;
            }
        }
        raw.bytes.insert(raw.bytes.end(), buf, buf + n);
    }
    if (raw.bytes.empty()) {
        why = "no samples";
        return false;
    }
    return true;
}

bool ReadWav(const std::filesystem::path& file, Raw& raw, std::string& why) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.c_str(), &wav, &data, &len)) {
        why = SDL_GetError();
        return false;
    }
    raw.bytes.assign(data, data + len);
    SDL_FreeWAV(data);
    raw.freq = wav.freq;
    raw.channels = wav.channels;
    raw.format = wav.format;
    return true;
}

// Converts everything in one go. The flush has to come before the size is asked for: the resampler
// holds back its last samples until it knows that no more input follows.
bool Convert(const Raw& raw, const SampleFormat& to, std::vector<Uint8>& out, std::string& why) {
    SDL_AudioStream* s = SDL_NewAudioStream(raw.format, static_cast<Uint8>(raw.channels), raw.freq, to.format,
                                            static_cast<Uint8>(to.channels), to.freq);
    if (!s) {
        why = std::string("no conversion to the mixer's format (") + SDL_GetError() + ")";
        return false;
    }
    std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> free(s, SDL_FreeAudioStream);
    if (SDL_AudioStreamPut(s, raw.bytes.data(), static_cast<int>(raw.bytes.size())) != 0 || SDL_AudioStreamFlush(s) != 0) {
        why = std::string("the conversion failed (") + SDL_GetError() + ")";
        return false;
    }
    out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(s)));
    int got = SDL_AudioStreamGet(s, out.data(), static_cast<int>(out.size()));
    if (got < 0) {
        why = std::string("the conversion failed (") + SDL_GetError() + ")";
        return false;
    }
    // Cuts the result to whole frames, so that readers can step by frames to the very end: 1003
    // bytes of 8-byte frames become 1000.
    out.resize(static_cast<size_t>(got) / static_cast<size_t>(to.FrameBytes()) * static_cast<size_t>(to.FrameBytes()));
    return true;
}

enum class Kind { Unreadable, Vorbis, Wav, Other };

// Goes by the first four bytes, not by the file's extension. A file shorter than that counts as
// unreadable.
Kind KindOf(const std::filesystem::path& file) {
    char magic[4] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(magic, 4)) return Kind::Unreadable;
    return std::memcmp(magic, "OggS", 4) == 0 ? Kind::Vorbis : std::memcmp(magic, "RIFF", 4) == 0 ? Kind::Wav : Kind::Other;
}

// Returns true when decoding must stop, with the reason in `why`. For Vorbis and WAV it leaves
// `why` as it was.
bool KindError(Kind k, std::string& why) {
    if (k == Kind::Unreadable) why = "the file cannot be read";
    if (k == Kind::Other) why = "neither Ogg Vorbis nor WAV";
    return k == Kind::Unreadable || k == Kind::Other;
}

// Decoded a packet at a time, through the same conversion as a whole decode,
// so that the samples are the same.
class VorbisStream final : public SoundStream {
public:
    // Open can fail halfway, so each resource is released only if it was obtained.
    ~VorbisStream() override {
        if (convert_) SDL_FreeAudioStream(convert_);
        if (open_) ov_clear(&vf_);
    }
    // Must succeed before Read or Seek is used. After a failure the object is only good for
    // destroying, which releases what was opened.
    bool Open(const std::filesystem::path& file, const SampleFormat& to, std::string& why) {
        if (int r = ov_fopen(file.c_str(), &vf_); r < 0) {
            why = VorbisError(r);
            return false;
        }
        open_ = true;
        const vorbis_info* vi = ov_info(&vf_, -1);
        if (!vi || vi->channels < 1) {
            why = "no Vorbis stream information";
            return false;
        }
        rate_ = static_cast<int>(vi->rate);
        channels_ = vi->channels;
        outRate_ = to.freq;
        frameBytes_ = static_cast<size_t>(to.FrameBytes());
        convert_ = SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(channels_), rate_, to.format,
                                      static_cast<Uint8>(to.channels), to.freq);
        if (!convert_) {
            why = std::string("no conversion to the mixer's format (") + SDL_GetError() + ")";
            return false;
        }
        ogg_int64_t total = ov_pcm_total(&vf_, -1);
        // The length after resampling, rounded up: 1000 frames at 44100 Hz played at 48000 Hz make
        // 1088.4, so 1089. It stays 0 when the total is not known.
        if (total > 0) frames_ = (static_cast<uint64_t>(total) * static_cast<uint64_t>(outRate_) + rate_ - 1) / rate_;
        return true;
    }
    // Hands out converted samples first and decodes another piece only when less than one whole
    // frame is ready. It returns fewer bytes than asked only at the end or after a failure, and
    // `error_` tells the two apart.
    size_t Read(Uint8* out, size_t bytes) override {
        bytes -= bytes % frameBytes_;
        size_t got = 0;
        while (got < bytes) {
            int ready = SDL_AudioStreamAvailable(convert_);
            size_t whole = static_cast<size_t>(std::max(ready, 0)) / frameBytes_ * frameBytes_;
            if (whole > 0) {
                int n = SDL_AudioStreamGet(convert_, out + got, static_cast<int>(std::min(whole, bytes - got)));
                if (n <= 0) break;
                got += static_cast<size_t>(n);
                continue;
            }
            if (ended_) break;
            char buf[4096];
            int section = 0;
            long n = ov_read(&vf_, buf, sizeof buf, 0 /* little-endian */, 2, 1, &section);
            // OV_HOLE is negative too, so it has to be caught before the test for errors, which
            // would end the stream.
            if (n == OV_HOLE) continue;  // a gap in the data: the decoder picks up after it
            if (n > 0 && first_ < 0) first_ = section;
            if (n > 0 && section != first_) {
                const vorbis_info* now = ov_info(&vf_, section);
                if (!now || now->channels != channels_ || now->rate != rate_) {
                    error_ = "the stream changes its format midway";
                    // Handled as an end: what was decoded before the change is still flushed and
                    // played, whereas a whole decode refuses the file.
                    n = 0;
                }
            }
            if (n < 0) error_ = VorbisError(n);
            if (n <= 0) {
                ended_ = true;
                // Releases the resampler's held-back tail; the next turn of the loop hands it out,
                // and the loop stops once nothing is left.
                SDL_AudioStreamFlush(convert_);
                continue;
            }
            if (SDL_AudioStreamPut(convert_, buf, static_cast<int>(n)) != 0) {
                error_ = std::string("the conversion failed (") + SDL_GetError() + ")";
                // No more input is taken, but the loop still gives out whole frames converted
                // earlier.
                ended_ = true;
            }
        }
        return got;
    }
    bool Seek(uint64_t frame) override {
        // From output frames to the file's own, rounded down: frame 1000 at 48000 Hz is frame 918
        // of a 44100 Hz file.
        uint64_t at = frame * static_cast<uint64_t>(rate_) / static_cast<uint64_t>(outRate_);
        if (ov_pcm_seek(&vf_, static_cast<ogg_int64_t>(at)) != 0) return false;
        // Drops samples left from the old position and lets the converter take input again after a
        // flush. With `ended_` cleared, a stream that was played out can be rewound and read
        // again.
        SDL_AudioStreamClear(convert_);
        ended_ = false;
        return true;
    }
    uint64_t frames() const override { return frames_; }

private:
    OggVorbis_File vf_{};
    bool open_ = false, ended_ = false;
    int rate_ = 0, channels_ = 0, outRate_ = 0, first_ = -1;
    // Starts at 1 because Read divides by it.
    size_t frameBytes_ = 1;
    uint64_t frames_ = 0;
    SDL_AudioStream* convert_ = nullptr;
};

// A WAV file is its samples already: converted whole and read from memory.
class WholeStream final : public SoundStream {
public:
    WholeStream(std::vector<Uint8> samples, size_t frameBytes) : samples_(std::move(samples)), frameBytes_(frameBytes) {}
    size_t Read(Uint8* out, size_t bytes) override {
        // `at_` never passes the end, since Seek clamps it too, so the subtraction cannot wrap. At
        // the end this gives 0.
        size_t n = std::min(bytes - bytes % frameBytes_, samples_.size() - at_);
        std::memcpy(out, samples_.data() + at_, n);
        at_ += n;
        return n;
    }
    bool Seek(uint64_t frame) override {
        at_ = std::min(samples_.size(), static_cast<size_t>(frame) * frameBytes_);
        return true;
    }
    uint64_t frames() const override { return samples_.size() / frameBytes_; }

private:
    std::vector<Uint8> samples_;
    size_t frameBytes_, at_ = 0;
};
// Packed 16-bit mono samples, read out as float stereo.
class PackedStream final : public SoundStream {
public:
    // Shares the samples and only reads them, so several streams can play one sound, each with its
    // own position.
    explicit PackedStream(std::shared_ptr<const std::vector<int16_t>> mono) : mono_(std::move(mono)) {}
    size_t Read(Uint8* out, size_t bytes) override {
        // Counted in frames, as `at_` is: a request for 100 bytes gives at most 12 frames, or 96
        // bytes. `out` must be aligned for float.
        const size_t n = std::min(bytes / kFrameBytes, mono_->size() - at_);
        auto* f = reinterpret_cast<float*>(out);
        for (size_t i = 0; i < n; ++i) f[2 * i] = f[2 * i + 1] = Unpack((*mono_)[at_ + i]);
        at_ += n;
        return n * kFrameBytes;
    }
    bool Seek(uint64_t frame) override {
        at_ = std::min(mono_->size(), static_cast<size_t>(frame));
        return true;
    }
    uint64_t frames() const override { return mono_->size(); }
    // Exact for every input, because the divisor is a power of two and a float holds any 16-bit
    // integer: 16384 gives 0.5. PackMonoS16 relies on this to compare bits.
    static float Unpack(int16_t v) { return static_cast<float>(v) * (1.0f / 32768); }
    static constexpr size_t kFrameBytes = 2 * sizeof(float);

private:
    std::shared_ptr<const std::vector<int16_t>> mono_;
    size_t at_ = 0;
};
}  // namespace

bool DecodeSoundFile(const std::filesystem::path& file, const SampleFormat& to, std::vector<Uint8>& out,
                     std::string& why) {
    Kind kind = KindOf(file);
    if (KindError(kind, why)) return false;
    Raw raw;
    // KindError has stopped the other kinds, so what is not Vorbis here is WAV.
    bool ok = kind == Kind::Vorbis ? ReadVorbis(file, raw, why) : ReadWav(file, raw, why);
    return ok && Convert(raw, to, out, why);
}

std::unique_ptr<SoundStream> OpenSoundStream(const std::filesystem::path& file, const SampleFormat& to,
                                             std::string& why) {
    Kind kind = KindOf(file);
    if (KindError(kind, why)) return nullptr;
    if (kind == Kind::Wav) {
        std::vector<Uint8> samples;
        if (!DecodeSoundFile(file, to, samples, why)) return nullptr;
        return std::make_unique<WholeStream>(std::move(samples), static_cast<size_t>(to.FrameBytes()));
    }
    auto s = std::make_unique<VorbisStream>();
    if (!s->Open(file, to, why)) return nullptr;
    return s;
}

// Succeeds only if unpacking would give back the same bits in both channels; otherwise `out` is
// left empty. No samples at all count as a success.
bool PackMonoS16(const std::vector<Uint8>& samples, const SampleFormat& format, std::vector<int16_t>& out) {
    out.clear();
    if (format.format != AUDIO_F32SYS || format.channels != 2) return false;
    const size_t frames = samples.size() / PackedStream::kFrameBytes;
    std::vector<int16_t> mono(frames);
    for (size_t i = 0; i < frames; ++i) {
        float l, r;
        std::memcpy(&l, samples.data() + i * PackedStream::kFrameBytes, sizeof l);
        std::memcpy(&r, samples.data() + i * PackedStream::kFrameBytes + sizeof l, sizeof r);
        const float scaled = l * 32768;
        // Written as a negation so that NaN fails as well. A sample of exactly 1.0 scales to
        // 32768, one above the largest 16-bit value, and is refused.
        if (!(scaled >= -32768 && scaled <= 32767)) return false;
        // The cast drops any fraction, and the comparison below then refuses the sound: 0.3 scales
        // to 9830.4, and 9830 does not unpack to 0.3.
        mono[i] = static_cast<int16_t>(scaled);
        // Bit for bit, so that even the sign of a zero comes back.
        const float back = PackedStream::Unpack(mono[i]);
        if (std::memcmp(&back, &l, sizeof l) != 0 || std::memcmp(&back, &r, sizeof r) != 0) return false;
    }
    out = std::move(mono);
    return true;
}

std::unique_ptr<SoundStream> OpenPackedStream(std::shared_ptr<const std::vector<int16_t>> mono) {
    return std::make_unique<PackedStream>(std::move(mono));
}
