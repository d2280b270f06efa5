#pragma once
#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The output format samples are decoded into.
struct SampleFormat {
    int freq = 44100;
    SDL_AudioFormat format = AUDIO_F32SYS;
    int channels = 2;
    int FrameBytes() const { return SDL_AUDIO_BITSIZE(format) / 8 * channels; }
};

// Decodes a whole Ogg Vorbis or WAV file into interleaved samples of `to`.
// Safe on any thread: it shares no state with SDL_mixer's loaders and holds no
// lock of the mixer, so the sound goes on while a long clip decodes. On failure
// returns false with the reason in `why`.
bool DecodeSoundFile(const std::filesystem::path& file, const SampleFormat& to, std::vector<Uint8>& out,
                     std::string& why);

// A sound file decoded as its samples are asked for, in the format `to`: music
// played once is streamed rather than held whole. Not shared between threads.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    // Fills `out` with up to `bytes` bytes of whole frames; fewer only at the
    // end of the sound or where it cannot be decoded (then `error` says why).
    virtual size_t Read(Uint8* out, size_t bytes) = 0;
    // Goes to frame `frame` of the output; false when it cannot.
    virtual bool Seek(uint64_t frame) = 0;
    // Frames of the whole sound, at least (0 when the file does not say).
    virtual uint64_t frames() const = 0;
    const std::string& error() const { return error_; }

protected:
    std::string error_;
};

// Opens a sound for streaming (Ogg Vorbis decodes as it goes; WAV, already
// samples, is read whole). Null with the reason when it cannot be opened.
std::unique_ptr<SoundStream> OpenSoundStream(const std::filesystem::path& file, const SampleFormat& to,
                                             std::string& why);

// Decoded samples held in a quarter of the mixer's bytes: float stereo whose
// two channels are alike and each sample a 16-bit one exactly (what a mono
// 16-bit file becomes) is kept as those 16-bit mono samples. False, with `out`
// empty, when the samples are not all such, or not float stereo.
bool PackMonoS16(const std::vector<Uint8>& samples, const SampleFormat& format, std::vector<int16_t>& out);
// Plays packed samples as the float stereo they were packed from, sample for sample.
std::unique_ptr<SoundStream> OpenPackedStream(std::shared_ptr<const std::vector<int16_t>> mono);
