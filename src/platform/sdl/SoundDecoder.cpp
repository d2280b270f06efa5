#include "platform/sdl/SoundDecoder.h"

#include <SDL2/SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace {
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
    SDL_AudioFormat format = AUDIO_S16LSB;
};

bool ReadVorbis(const std::filesystem::path& file, Raw& raw, std::string& why) {
    OggVorbis_File vf;
    if (int r = ov_fopen(file.c_str(), &vf); r < 0) {
        why = VorbisError(r);
        return false;
    }
    std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> close(&vf, ov_clear);
    const vorbis_info* vi = ov_info(&vf, -1);
    if (!vi || vi->channels < 1) {
        why = "no Vorbis stream information";
        return false;
    }
    raw.freq = static_cast<int>(vi->rate);
    raw.channels = vi->channels;
    ogg_int64_t total = ov_pcm_total(&vf, -1);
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
    out.resize(static_cast<size_t>(got) / static_cast<size_t>(to.FrameBytes()) * static_cast<size_t>(to.FrameBytes()));
    return true;
}
}  // namespace

bool DecodeSoundFile(const std::filesystem::path& file, const SampleFormat& to, std::vector<Uint8>& out,
                     std::string& why) {
    char magic[4] = {};
    {
        std::ifstream in(file, std::ios::binary);
        if (!in.read(magic, 4)) {
            why = "the file cannot be read";
            return false;
        }
    }
    Raw raw;
    bool ok = std::memcmp(magic, "OggS", 4) == 0   ? ReadVorbis(file, raw, why)
              : std::memcmp(magic, "RIFF", 4) == 0 ? ReadWav(file, raw, why)
                                                   : (why = "neither Ogg Vorbis nor WAV", false);
    return ok && Convert(raw, to, out, why);
}
