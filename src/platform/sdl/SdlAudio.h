#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Audio.h"

// The open SDL_mixer device, shared by the audio device, its players and the
// window (which closes it). Decoding runs on a worker thread so that no frame
// waits for a long clip.
class MixerSession {
public:
    // Opens SDL_mixer (44100 Hz, stereo, 1024-sample buffers). Null with the
    // reason when there is no sound card, the driver is SDL's dummy driver (unless
    // `allowDummyDriver`), or the mixer cannot open.
    static std::shared_ptr<MixerSession> Open(bool allowDummyDriver, std::string& why);
    ~MixerSession();
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;

    // Stops every sound and closes the device; players go on without sound.
    void Close();
    bool open() const { return open_; }

    int TakeChannel();
    void GiveBack(int channel);
    // Runs a job on the decoding thread.
    void Post(std::function<void()> job);
    // Waits until the decoding thread has nothing left to do (tests).
    void Drain();
    // Messages from the decoding thread, written to the log on the main thread.
    void Note(std::string message);
    void FlushNotes();

    const void* musicOwner = nullptr;  // the player whose clip is in the mixer's music stream

private:
    MixerSession() = default;
    void Run();
    bool open_ = false;
    std::vector<bool> used_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false, stop_ = false;
    std::vector<std::string> notes_;
};

// An AudioDevice on an open session: music clips stream through the mixer's
// music stream when looped by a music player; every other sound is a decoded
// chunk on the player's own mixer channel.
std::unique_ptr<AudioDevice> MakeMixerDevice(std::shared_ptr<MixerSession> session);
