/*
 * Plays the game's sounds through a looping music player, a play-once music player and a set of
 * effect channels, all created in OnStart. The first instance becomes `main` and outlives its
 * scene. Requests to play pass through Playable, which wants a valid id, started players and a
 * loaded clip. An effect channel counts as free by its timer alone, which Play sets to the clip's
 * length and OnFrame runs down. Both music players share one level and one fade, and starting,
 * stopping or re-levelling music ends that fade.
 */
#include "presentation/SoundManager.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace {
// Indexed by the numeric value of SoundManager::ID, so the order must follow that enum. The names
// also serve to find the audio files.
constexpr const char* kNames[SoundManager::kClips] = {
    "logo", "main", "button", "monitor", "on",  "stream",   "talk",   "day",     "success",
    "fault", "up",  "news",   "rest",    "shop", "epilogue", "ending", "gameover", "get",
};

// How each id is played: looping music streams, music played once is decoded ahead like the effects.
ClipUse UseOf(SoundManager::ID id) {
    using ID = SoundManager::ID;
    switch (id) {
        case ID::main:
        case ID::stream:
        case ID::epilogue:
            return ClipUse::LoopingMusic;
        case ID::news:
        case ID::rest:
        case ID::shop:
        case ID::ending:
        case ID::gameover:
            return ClipUse::MusicOnce;
        default:
            return ClipUse::Effect;
    }
}

// Gives -1 for an id outside the table, so callers must check before they index with it.
int Index(SoundManager::ID id) {
    int i = static_cast<int>(id);
    return i >= 0 && i < SoundManager::kClips ? i : -1;
}

// Maps the settings' 0 to 6 onto 0 to 1: 3 gives 0.5, and 9 is clamped to 6 and gives 1.
float Level(int v) { return static_cast<float>(std::clamp(v, 0, 6)) / 6.0f; }
}  // namespace

const char* SoundManager::Name(ID id) {
    int i = Index(id);
    return i < 0 ? "" : kNames[i];
}

// ---- Life

void SoundManager::OnCreate() {
    if (main) {
        // The first player stays; a later copy from another scene removes itself.
        World::main().Destroy(object());
        return;
    }
    World::main().KeepAlive(object());
    main = this;
}

void SoundManager::OnDestroy() {
    // A surplus copy is destroyed too, and it must not clear the pointer to the player that stays.
    if (main == this) main = nullptr;
}

void SoundManager::OnStart() {
    AudioDevice& dev = AudioDevice::main();
    audioSourceBGM = dev.CreatePlayer(true);
    audioSourceBGM->SetLoop(true);
    audioSourceBGMOne = dev.CreatePlayer(true);
    for (auto& ch : audioSource) ch = dev.CreatePlayer(false);
    // Levels set before the players existed (an early UpdateAll) take effect now.
    audioSourceBGM->SetVolume(volumeBGM_);
    audioSourceBGMOne->SetVolume(volumeBGM_);
    for (auto& ch : audioSource) ch->SetVolume(volumeSE_);

    for (int i = 0; i < kClips; ++i) {
        ID id = static_cast<ID>(i);
        std::filesystem::path file = Resources::FindAudio(kNames[i]);
        // A missing file leaves the slot null; Playable then refuses this id, while the other
        // sounds still load.
        clip[i] = file.empty() ? nullptr : dev.LoadClip(kNames[i], file, UseOf(id));
        if (!clip[i])
            Log::Warning(std::string("sound \"") + kNames[i] + "\": no playable clip in " +
                         (Resources::Root() / "sound").string() + "; it will stay silent");
    }
}

// Tells whether `id` can sound now. The early warning is given once for all ids and the
// missing-clip warning once per clip, so repeated requests do not flood the log; an id outside the
// table warns each time.
bool SoundManager::Playable(ID id) {
    int i = Index(id);
    if (i < 0) {
        Log::Warning("sound id " + std::to_string(static_cast<int>(id)) + " does not exist");
        return false;
    }
    if (!started()) {
        if (!warnedEarly_) Log::Warning(std::string("sound \"") + kNames[i] + "\" asked for before the player started");
        warnedEarly_ = true;
        return false;
    }
    if (!clip[i]) {
        if (!warnedMissing_[i]) Log::Warning(std::string("sound \"") + kNames[i] + "\" has no clip; not played");
        warnedMissing_[i] = true;
        return false;
    }
    return true;
}

// ---- Effects

void SoundManager::Play(ID id, int max, bool pauseOK, bool isQuick) {
    if (!Playable(id)) return;
    // Copies of this effect still sounding: a quick effect frees their channels
    // (they play on); otherwise at most `max` copies play at once.
    int count = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        // With max 2 and two copies sounding, the second one found brings count to 2 and the
        // request is dropped. The test runs only on a copy that is found, so a max of 0 still lets
        // a first one play.
        if (time[ch] > 0 && ids[ch] == id) {
            ++count;
            if (isQuick)
                time[ch] = 0;
            else if (count >= max)
                return;
        }
    }
    int channel = -1;
    for (int ch = 0; ch < kChannels; ++ch)
        if (time[ch] <= 0) {
            channel = ch;
            break;
        }
    if (channel < 0) return;  // all five busy: the effect is dropped

    const auto& c = clip[Index(id)];
    AudioPlayer& p = *audioSource[channel];
    // A channel whose timer was cleared may still be sounding, so it is stopped before it gets the
    // new clip.
    p.Stop();
    isPauseOK[channel] = pauseOK;
    ids[channel] = id;
    // From here the channel is busy for the clip's length; the timer is not tied to the player's
    // real position.
    time[channel] = c->length;
    p.SetClip(c);
    p.Play();
}

void SoundManager::OnFrame() {
    for (float& t : time)
        if (t > 0) t -= Time::unscaledDeltaTime;
    if (fadeLeft_ > 0 && started()) {
        fadeLeft_ -= Time::unscaledDeltaTime;
        // The fade has run out: StopBGM stops both players and, through EndFade, restores their
        // level for the next music.
        if (fadeLeft_ <= 0) {
            StopBGM();
            return;
        }
        // Linear from the set level to silence: at level 0.5, with 0.5 s left of a 2 s fade, the
        // volume is 0.125.
        float v = volumeBGM_ * fadeLeft_ / fadeLength_;
        audioSourceBGM->SetVolume(v);
        audioSourceBGMOne->SetVolume(v);
    }
}

// ---- Music

void SoundManager::EndFade() {
    // fadeLength_ is tested as well, because when a fade runs out fadeLeft_ is already 0 or less
    // but the volume still has to be restored.
    if (fadeLeft_ <= 0 && fadeLength_ <= 0) return;
    fadeLeft_ = fadeLength_ = 0;
    if (!started()) return;
    audioSourceBGM->SetVolume(volumeBGM_);
    audioSourceBGMOne->SetVolume(volumeBGM_);
}

void SoundManager::FadeOutBGM(float seconds) {
    if (!started()) return;
    if (seconds <= 0) {
        StopBGM();
        return;
    }
    // Only the times are set here; OnFrame lowers the volume and stops the music at the end.
    fadeLeft_ = fadeLength_ = seconds;
}

void SoundManager::PlayBGM(ID id) {
    // The fade ends before the clip is checked, so even a refused request brings music that was
    // fading back to its full level. The play-once player is left as it is.
    EndFade();
    if (!Playable(id)) return;
    audioSourceBGM->SetClip(clip[Index(id)]);
    audioSourceBGM->Play();
}

void SoundManager::PlayBGMOne(ID id) {
    EndFade();
    if (!Playable(id)) return;
    audioSourceBGMOne->SetClip(clip[Index(id)]);
    audioSourceBGMOne->Play();
}

void SoundManager::StopBGM() {
    EndFade();
    if (!started()) return;
    audioSourceBGM->Stop();
    audioSourceBGMOne->Stop();
}

void SoundManager::StopAll() {
    if (!started()) return;
    StopBGM();
    // The channel timers run on: a stopped channel counts as busy until its clip would have ended.
    for (auto& ch : audioSource) ch->Stop();
}

void SoundManager::PauseAll() {
    if (!started()) return;
    audioSourceBGM->Pause();
    audioSourceBGMOne->Pause();
    // Only channels whose last effect was started with pauseOK are held; the others sound on
    // through the pause.
    for (int ch = 0; ch < kChannels; ++ch)
        if (isPauseOK[ch]) audioSource[ch]->Pause();
}

void SoundManager::UnPauseAll() {
    if (!started()) return;
    audioSourceBGM->UnPause();
    audioSourceBGMOne->UnPause();
    for (int ch = 0; ch < kChannels; ++ch)
        if (isPauseOK[ch]) audioSource[ch]->UnPause();
}

// ---- Levels and positions

void SoundManager::SetVolumeBGM(int v) {
    // Without this, the next frame of a fade would overwrite the new volume. The music then plays
    // on instead of fading out.
    EndFade();
    volumeBGM_ = Level(v);
    if (!started()) return;
    audioSourceBGM->SetVolume(volumeBGM_);
    audioSourceBGMOne->SetVolume(volumeBGM_);
}

void SoundManager::SetVolumeSE(int v) {
    volumeSE_ = Level(v);
    if (!started()) return;
    for (auto& ch : audioSource) ch->SetVolume(volumeSE_);
}

float SoundManager::GetClipLength(ID id) const {
    int i = Index(id);
    // 0 stands for an unknown id as well as for a clip that is not loaded.
    return i >= 0 && clip[i] ? clip[i]->length : 0.0f;
}

// The position is that of the looping player only; play-once music is not covered, here or in
// SetTimeBGM.
float SoundManager::GetTimeBGM() const { return audioSourceBGM ? audioSourceBGM->time() : 0.0f; }

void SoundManager::SetTimeBGM(float t) {
    if (audioSourceBGM) audioSourceBGM->SetTime(t);
}
