#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SDL2/SDL_audio.h>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/sdl/SoundDecoder.h"

// Where the mixer's sound goes.
struct SoundOutput {
    // Open on SDL's silent drivers too (tests); players never get these by chance.
    bool allowSilentDriver = false;
    // Write the mix to this file through SDL's disk driver, and log every sound
    // that starts or stops with the frame of the recording it lands on.
    std::string recordTo;
};

// The open SDL_mixer device, shared by the audio device, its players and the
// window (which closes it). Decoding runs on a worker thread so that no frame
// waits for a long clip; without threads, a clip or so in each frame.
class MixerSession {
public:
    // Opens SDL_mixer (44100 Hz, stereo, float samples, 1024-frame buffers). Null
    // with the reason when there is no sound card, the driver is one of SDL's
    // silent ones (unless the output allows or asks for it), or the mixer cannot open.
    static std::shared_ptr<MixerSession> Open(const SoundOutput& output, std::string& why);
    ~MixerSession();
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;

    // Stops every sound and closes the device; players go on without sound.
    void Close();
    bool open() const { return open_; }
    const SampleFormat& format() const { return format_; }

    // The mix leaves through a gain that keeps headroom for effects piling up,
    // then a soft ceiling that rounds off whatever still goes above the knee, so
    // no sample reaches full scale.
    static constexpr float kOutputGain = 0.5f;
    static constexpr float kKnee = 0.9f;
    static constexpr float kCeiling = 0.98f;
    static float Shape(float sample);

    int TakeChannel();
    void GiveBack(int channel);
    // Runs a job on the decoding thread (or, without threads, in Work).
    void Post(std::function<void()> job);
    // Without a decoding thread: runs waiting jobs on this thread for about
    // `budgetSeconds` (at least one). Nothing to do when the thread exists.
    void Work(double budgetSeconds);
    // Waits until the decoding thread has nothing left to do (tests).
    void Drain();
    // Messages from any thread, written to the log on the main thread.
    void Note(Log::Level level, std::string message);
    void FlushNotes();

    // A recording run logs where each sound starts and stops.
    bool journal() const { return journal_; }
    // Frames mixed so far: a sound started now begins at this frame of the output.
    // Read it under an OutputHold taken before the change.
    uint64_t mixedFrames() const { return mixed_.load(std::memory_order_relaxed); }

    // In a recording run, no buffer is mixed while one is held, so that a change and
    // the count of frames read after it name the same buffer (otherwise a busy machine
    // can finish a buffer in between, and the journal names the next one). Elsewhere
    // it holds nothing.
    class OutputHold {
    public:
        explicit OutputHold(const MixerSession& s) : device_(s.journal_ ? s.device_ : 0) {
            if (device_) SDL_LockAudioDevice(device_);
        }
        ~OutputHold() {
            if (device_) SDL_UnlockAudioDevice(device_);
        }
        OutputHold(const OutputHold&) = delete;
        OutputHold& operator=(const OutputHold&) = delete;

    private:
        SDL_AudioDeviceID device_;
    };

    const void* musicOwner = nullptr;  // the player whose clip is in the mixer's music stream

    // A silent chunk that a channel loops while an effect on it writes a
    // stream's samples over it: music played once sounds on a channel, with
    // its volume and pauses, without being held decoded.
    static constexpr int kCarrierFrames = 1024;
    struct Mix_Chunk* carrier() const { return carrier_; }
    // Silence in the mixer's format.
    Uint8 silence() const { return silence_; }
    // Zeros, read but never written: the chunk of an effect whose samples are
    // held packed and written over it as it plays. Where untouched zero pages
    // cost no memory (Linux maps them all to one page); elsewhere null, and
    // effects are held as the mixer's samples.
    const Uint8* silentSamples() const { return silent_; }
    static constexpr size_t kSilentBytes = size_t{64} << 20;  // three minutes of float stereo

    // Bytes of decoded samples the clips hold (the effects).
    void AddDecoded(size_t bytes) { decoded_.fetch_add(bytes, std::memory_order_relaxed); }
    size_t decodedBytes() const { return decoded_.load(std::memory_order_relaxed); }

private:
    MixerSession() = default;
    void Run();
    static void OutputStage(void* session, uint8_t* stream, int len);

    bool open_ = false, journal_ = false, shaping_ = false;
    SDL_AudioDeviceID device_ = 0;  // the mixer's, found when it opened; 0 if not found
    SampleFormat format_;
    std::atomic<uint64_t> mixed_{0};
    std::atomic<size_t> decoded_{0};
    std::vector<Uint8> carrierSamples_;
    Uint8* silent_ = nullptr;
    struct Mix_Chunk* carrier_ = nullptr;
    Uint8 silence_ = 0;
    std::vector<bool> used_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false, stop_ = false;
    std::vector<std::pair<Log::Level, std::string>> notes_;
};

// An AudioDevice on an open session: looping music streams through the mixer's
// music stream; effects are decoded when they load and play as chunks on the
// player's own mixer channel (those of 16-bit mono files held as their 16-bit
// samples); music played once streams on that channel.
std::unique_ptr<AudioDevice> MakeMixerDevice(std::shared_ptr<MixerSession> session);
