#pragma once
#include <SDL2/SDL_audio.h>

#include <filesystem>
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
