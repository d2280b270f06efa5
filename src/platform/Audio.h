#pragma once
#include <filesystem>
#include <memory>
#include <string>

// How a clip is played: the backend decodes effects and music played once ahead,
// and streams music that loops.
enum class ClipUse { Effect, LoopingMusic, MusicOnce };

// A loaded sound.
struct AudioClip {
    std::string name;
    float length = 0;             // seconds
    std::shared_ptr<void> data;   // the backend's decoded sound
    ClipUse use = ClipUse::Effect;
    bool music() const { return use != ClipUse::Effect; }
};

// One audio player: a clip, looping or not, with its own volume.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    virtual void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    virtual void SetLoop(bool on) { loop_ = on; }
    bool loop() const { return loop_; }
    virtual void SetVolume(float v) { volume_ = v; }
    float volume() const { return volume_; }
    virtual void Play() { playing_ = clip_ != nullptr; paused_ = false; }
    virtual void Stop() { playing_ = paused_ = false; }
    virtual void Pause() { if (playing_) paused_ = true; }
    virtual void UnPause() { paused_ = false; }
    virtual bool isPlaying() const { return playing_ && !paused_; }
    bool paused() const { return paused_; }
    virtual float time() const { return time_; }
    virtual void SetTime(float t) { time_ = t; }

protected:
    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false, playing_ = false, paused_ = false;
    float volume_ = 1, time_ = 0;
};

// The sound device: makes players and loads clips. Without a device (headless,
// no sound card) the null device keeps every player's state and each clip's length.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::unique_ptr<AudioPlayer> CreatePlayer(bool music);
    // Loads a clip file; null when it is missing or not a sound.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& name, const std::filesystem::path& file, ClipUse use);

    static AudioDevice& main();
    static void Set(std::unique_ptr<AudioDevice> device);
    // The length of an Ogg Vorbis or WAV file in seconds, read from its headers; negative if unreadable.
    static float FileLength(const std::filesystem::path& file);
};
