#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/SceneObject.h"

// The one audio player of the game: two music players and five effect
// channels. It survives scene changes; every sound goes through it.
class SoundManager : public BehaviourOf<SoundManager> {
public:
    enum class ID {
        logo = 0, main, button, monitor, on, stream, talk, day, success, fault, up,
        news, rest, shop, epilogue, ending, gameover, get,
    };
    static constexpr int kClips = 18;
    static constexpr int kChannels = 5;
    static const char* Name(ID id);

    static inline SoundManager* main = nullptr;
    // Plays through main when there is one; harmless otherwise (early boot, tests).
    static void PlaySE(ID id) {
        if (main) main->Play(id, 1, true, true);
    }

    std::array<std::shared_ptr<AudioClip>, kClips> clip{};
    std::unique_ptr<AudioPlayer> audioSourceBGM;
    std::unique_ptr<AudioPlayer> audioSourceBGMOne;
    std::array<std::unique_ptr<AudioPlayer>, kChannels> audioSource{};
    std::array<float, kChannels> time{};
    std::array<ID, kChannels> ids{};
    std::array<bool, kChannels> isPauseOK{};

    void Play(ID id, int max, bool isPauseOK, bool isQuick);
    void PlayBGM(ID id);
    void PlayBGMOne(ID id);
    void StopBGM();
    // Both music players fade to silence over `seconds` of real time, then stop; playing
    // music or setting its level meanwhile ends the fade.
    void FadeOutBGM(float seconds);
    bool fadingOut() const { return fadeLeft_ > 0; }
    void StopAll();
    void PauseAll();
    void UnPauseAll();
    void SetVolumeBGM(int v);
    void SetVolumeSE(int v);
    float GetClipLength(ID id) const;
    float GetTimeBGM() const;
    void SetTimeBGM(float t);

    SoundManager() = default;
    SoundManager(const SoundManager&) : BehaviourOf<SoundManager>() {}  // copies start empty

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    // The players exist once the player has started (its first frame).
    bool started() const { return audioSourceBGM != nullptr; }
    // Whether `id` can sound now; says why not in the log, once per reason and id.
    bool Playable(ID id);

    float volumeBGM_ = 1, volumeSE_ = 1;  // kept for players made after a level was set
    float fadeLeft_ = 0, fadeLength_ = 0;
    void EndFade();
    bool warnedEarly_ = false;
    std::array<bool, kClips> warnedMissing_{};
};
