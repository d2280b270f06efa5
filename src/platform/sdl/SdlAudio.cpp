#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "platform/Log.h"
#include "platform/sdl/Workers.h"

namespace {
double Seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }
}  // namespace

// ---- Session

std::shared_ptr<MixerSession> MixerSession::Open(const SoundOutput& output, std::string& why) {
    bool recording = !output.recordTo.empty();
    if (recording) {
        // Asked for by name: SDL's disk driver writes the mix to the file in real time.
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", output.recordTo.c_str(), 1);
    }
    bool allowSilent = output.allowSilentDriver || recording;
    auto silent = [](const char* d) { return d && (SDL_strcasecmp(d, "dummy") == 0 || SDL_strcasecmp(d, "disk") == 0); };
    if (!allowSilent && silent(SDL_getenv("SDL_AUDIODRIVER"))) {
        why = "SDL_AUDIODRIVER selects a driver without sound";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no sound device (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (!allowSilent && silent(SDL_GetCurrentAudioDriver())) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        why = "SDL found no sound driver but its silent one";
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::Warning(std::string("SDL_mixer has no Ogg Vorbis: ") + Mix_GetError());
    // Float samples: channels add up without clipping, and the output stage decides how loud the sum leaves.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        why = std::string("the sound device cannot be opened (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::shared_ptr<MixerSession> s(new MixerSession());
    s->open_ = true;
    s->journal_ = recording;
    // SDL_mixer keeps its device's id to itself; it is the one open device that plays
    // (an id SDL never gave out reads as stopped).
    for (SDL_AudioDeviceID id = 2; id < 64 && !s->device_; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) s->device_ = id;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    s->format_ = {freq, format, channels};
    s->shaping_ = format == AUDIO_F32SYS;
    if (!s->shaping_) Log::Warning("the mixer runs without float samples: loud moments may clip");
    s->used_.assign(static_cast<size_t>(Mix_AllocateChannels(16)), false);
    Mix_ReserveChannels(static_cast<int>(s->used_.size()));  // no one else plays on the players' channels
    Mix_SetPostMix(&MixerSession::OutputStage, s.get());
    s->silence_ = SDL_AUDIO_ISSIGNED(format) ? 0 : 0x80;
    s->carrierSamples_.assign(static_cast<size_t>(kCarrierFrames * s->format_.FrameBytes()), s->silence_);
    s->carrier_ = Mix_QuickLoad_RAW(s->carrierSamples_.data(), static_cast<Uint32>(s->carrierSamples_.size()));
#ifdef __linux__
    if (s->silence_ == 0) {
        void* zeros = mmap(nullptr, kSilentBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (zeros != MAP_FAILED) s->silent_ = static_cast<Uint8*>(zeros);
    }
#endif
    if (recording) Log::Write("sound: recording the mix to " + output.recordTo);
    return s;
}

MixerSession::~MixerSession() {
    Close();
#ifdef __linux__
    if (silent_) munmap(silent_, kSilentBytes);
#endif
}

float MixerSession::Shape(float x) {
    float a = std::fabs(x) * kOutputGain;
    if (a > kKnee) a = kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee));
    return std::copysign(a, x);
}

void MixerSession::OutputStage(void* session, uint8_t* stream, int len) {
    auto* s = static_cast<MixerSession*>(session);
    if (s->shaping_) {
        auto* f = reinterpret_cast<float*>(stream);
        for (int i = 0, n = len / static_cast<int>(sizeof(float)); i < n; ++i) f[i] = Shape(f[i]);
    }
    s->mixed_.fetch_add(static_cast<uint64_t>(len / s->format_.FrameBytes()), std::memory_order_relaxed);
}

void MixerSession::Close() {
    {
        std::lock_guard<std::mutex> lk(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (!open_) return;
    open_ = false;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (carrier_) Mix_FreeChunk(carrier_);
    carrier_ = nullptr;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FlushNotes();
}

int MixerSession::TakeChannel() {
    for (size_t i = 0; i < used_.size(); ++i)
        if (!used_[i]) {
            used_[i] = true;
            return static_cast<int>(i);
        }
    int n = static_cast<int>(used_.size());
    if (open_) {
        Mix_AllocateChannels(n + 8);
        Mix_ReserveChannels(n + 8);
    }
    used_.resize(static_cast<size_t>(n + 8), false);
    used_[static_cast<size_t>(n)] = true;
    return n;
}

void MixerSession::GiveBack(int channel) {
    if (channel >= 0 && static_cast<size_t>(channel) < used_.size()) used_[static_cast<size_t>(channel)] = false;
}

void MixerSession::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lk(mutex_);
        if (stop_) return;
        jobs_.push_back(std::move(job));
        if (!worker_.joinable() && BackgroundThreads() > 0) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void MixerSession::Work(double budgetSeconds) {
    if (worker_.joinable()) return;
    double end = Seconds() + budgetSeconds;
    do {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> lk(mutex_);
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    } while (Seconds() < end);
}

void MixerSession::Run() {
    std::unique_lock<std::mutex> lk(mutex_);
    while (true) {
        wake_.wait(lk, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) break;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lk.unlock();
        job();
        job = nullptr;
        lk.lock();
        busy_ = false;
        idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

void MixerSession::Drain() {
    Work(1e9);
    std::unique_lock<std::mutex> lk(mutex_);
    idle_.wait(lk, [&] { return stop_ || (jobs_.empty() && !busy_); });
    lk.unlock();
    FlushNotes();
}

void MixerSession::Note(Log::Level level, std::string message) {
    std::lock_guard<std::mutex> lk(mutex_);
    notes_.emplace_back(level, std::move(message));
}

void MixerSession::FlushNotes() {
    std::vector<std::pair<Log::Level, std::string>> notes;
    {
        std::lock_guard<std::mutex> lk(mutex_);
        notes.swap(notes_);
    }
    for (auto& [level, line] : notes) {
        if (level == Log::Level::Info)
            Log::Write(line);
        else
            Log::Warning(line);
    }
}

// ---- Clips

namespace {
std::string Fixed(double v, int digits) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

// The decoded forms of one clip file. The chunk is decoded once on the session's
// thread; players that asked for it before it was ready start when it is. A
// streamed clip is decoded through once there to know that it can be, and
// keeps a stream open at its start for the next play.
struct MixerClip {
    static constexpr uint32_t kTag = 0x4D495843;
    // Null chunk: the clip cannot be decoded. A streamed clip gets the session's carrier.
    using Ready = std::function<void(Mix_Chunk*)>;
    uint32_t tag = kTag;
    std::filesystem::path file;
    Mix_Music* music = nullptr;  // looping music: the stream for looping playback
    bool streamed = false;       // music played once: streamed on a channel, not held decoded

    // Decodes the clip on the session's thread unless that is done or under way.
    static void Decode(const std::shared_ptr<MixerClip>& self, MixerSession& session) {
        {
            std::lock_guard<std::mutex> lk(self->m_);
            if (self->state_ != State::Idle) return;
            self->state_ = State::Decoding;
        }
        session.Post([self, &session] { self->Run(session); });
    }
    // Calls `ready` with the chunk: now when it is decoded (or cannot be), else once it is.
    static void WhenDecoded(const std::shared_ptr<MixerClip>& self, MixerSession& session, Ready ready) {
        Mix_Chunk* now = nullptr;
        {
            std::lock_guard<std::mutex> lk(self->m_);
            if (self->state_ == State::Idle || self->state_ == State::Decoding) {
                self->waiting_.push_back(std::move(ready));
                ready = nullptr;
            } else {
                now = self->ready_;
            }
        }
        if (ready) return ready(now);
        Decode(self, session);
    }
    ~MixerClip() {
        if (chunk_) Mix_FreeChunk(chunk_);
        if (music) Mix_FreeMusic(music);
    }
    // A stream at the clip's start: the one kept ready (another is opened on
    // the session's thread for the play after), or one opened now.
    static std::unique_ptr<SoundStream> TakeStream(const std::shared_ptr<MixerClip>& self, MixerSession& session,
                                                   std::string& why) {
        std::unique_ptr<SoundStream> s;
        {
            std::lock_guard<std::mutex> lk(self->m_);
            s = std::move(self->next_);
        }
        if (!s) return OpenSoundStream(self->file, session.format(), why);
        std::weak_ptr<MixerClip> weak = self;
        session.Post([weak, &session] {
            auto clip = weak.lock();
            if (!clip) return;
            std::string ignored;
            auto next = OpenSoundStream(clip->file, session.format(), ignored);
            std::lock_guard<std::mutex> lk(clip->m_);
            if (!clip->next_) clip->next_ = std::move(next);
        });
        return s;
    }
    // A decoded clip's samples when packed (its chunk is then silence of its length).
    std::shared_ptr<const std::vector<int16_t>> packed() {
        std::lock_guard<std::mutex> lk(m_);
        return packed_;
    }

private:
    enum class State { Idle, Decoding, Decoded, Failed };

    // A clip that fails is tried once more (a file caught while it was being
    // written reads whole a moment later); then the log says why it stays silent.
    void Run(MixerSession& session) {
        std::vector<Uint8> samples;
        std::unique_ptr<SoundStream> next;
        std::string why;
        auto decode = [&] { return streamed ? DecodesThrough(session.format(), next, why) : DecodeSoundFile(file, session.format(), samples, why); };
        bool ok = decode();
        if (!ok) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ok = decode();
        }
        std::vector<Ready> waiting;
        Mix_Chunk* c = nullptr;
        {
            std::lock_guard<std::mutex> lk(m_);
            if (ok && streamed) {
                next_ = std::move(next);
                c = session.carrier();
            } else if (ok) {
                // Packed, the clip sounds through an effect over a chunk of silence of its length.
                std::vector<int16_t> mono;
                const Uint8* silent = session.silentSamples();
                if (silent && samples.size() <= MixerSession::kSilentBytes && PackMonoS16(samples, session.format(), mono)) {
                    packed_ = std::make_shared<const std::vector<int16_t>>(std::move(mono));
                    session.AddDecoded(packed_->size() * sizeof(int16_t));
                    c = Mix_QuickLoad_RAW(const_cast<Uint8*>(silent), static_cast<Uint32>(samples.size()));
                } else {
                    samples_ = std::move(samples);
                    session.AddDecoded(samples_.size());
                    c = Mix_QuickLoad_RAW(samples_.data(), static_cast<Uint32>(samples_.size()));
                }
                if (!c) why = Mix_GetError();
            }
            if (!streamed) chunk_ = c;
            ready_ = c;
            state_ = c ? State::Decoded : State::Failed;
            waiting.swap(waiting_);
        }
        if (!c)
            session.Note(Log::Level::Warning,
                         "cannot decode the sound " + file.string() + ": " + why + " (tried twice; it stays silent)");
        for (auto& w : waiting) w(c);
    }

    // Decodes the whole stream without keeping it; then `next` is a stream at its start.
    bool DecodesThrough(const SampleFormat& format, std::unique_ptr<SoundStream>& next, std::string& why) {
        auto s = OpenSoundStream(file, format, why);
        if (!s) return false;
        std::vector<Uint8> buf(static_cast<size_t>(64 * format.FrameBytes()) * 1024);
        while (s->Read(buf.data(), buf.size()) == buf.size()) {
        }
        if (!s->error().empty()) {
            why = s->error();
            return false;
        }
        next = OpenSoundStream(file, format, why);
        return next != nullptr;
    }

    std::mutex m_;
    State state_ = State::Idle;
    std::vector<Uint8> samples_;  // the chunk's samples (the chunk does not own them)
    std::shared_ptr<const std::vector<int16_t>> packed_;  // or the clip's samples packed, its chunk silent
    Mix_Chunk* chunk_ = nullptr;  // owned: a decoded clip's chunk
    Mix_Chunk* ready_ = nullptr;  // what players are given: the chunk, or the carrier
    std::unique_ptr<SoundStream> next_;
    std::vector<Ready> waiting_;
};

MixerClip* ClipOf(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || !clip->data) return nullptr;
    auto* d = static_cast<MixerClip*>(clip->data.get());
    return d->tag == MixerClip::kTag ? d : nullptr;
}

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// A line of the recording's journal: what just started or stopped at which frame of
// the output. A change takes effect from the next buffer the mixer makes after it.
// The mixer's calls wait for a buffer being made to be done, and the count of
// frames grows as each buffer is done, so the count read right after the change
// names the buffer it lands in.
void Journal(MixerSession& session, const std::string& what) {
    session.Note(Log::Level::Info, "sound: " + what + " at frame " + std::to_string(session.mixedFrames()));
}

std::string StartDetails(float from, float volume, bool loop) {
    return (from > 0.001f ? " from " + Fixed(from, 6) + " s" : std::string()) + " (volume " + Fixed(volume, 4) +
           (loop ? ", looping)" : ")");
}

// A stream sounding on a channel: the mixer's effect writes its samples over
// the silent carrier the channel loops, before the channel's volume applies,
// as a decoded chunk's own samples would be. Freed when the channel stops.
struct ChannelStream {
    std::unique_ptr<SoundStream> stream;
    bool loop = false;
    Uint8 silence = 0;

    static void Effect(int, void* buffer, int len, void* self) {
        auto* c = static_cast<ChannelStream*>(self);
        auto* out = static_cast<Uint8*>(buffer);
        size_t want = static_cast<size_t>(len), got = c->stream->Read(out, want);
        while (c->loop && got < want && c->stream->error().empty() && c->stream->Seek(0)) {
            size_t more = c->stream->Read(out + got, want - got);
            if (more == 0) break;
            got += more;
        }
        std::memset(out + got, c->silence, want - got);
    }
    static void Done(int, void* self) { delete static_cast<ChannelStream*>(self); }
};

// What a player's channel is doing; shared with the decoding thread, which
// starts a chunk once it is decoded unless the player moved on (token).
struct ChannelState {
    std::mutex m;
    uint64_t token = 0;
    bool started = false, failed = false;
    double startedAt = 0;
    Mix_Chunk* part = nullptr;     // made for starting past the beginning
    std::vector<Uint8> rotated;    // its samples when it loops

    void FreePart() {
        if (part) Mix_FreeChunk(part);
        part = nullptr;
        rotated.clear();
        rotated.shrink_to_fit();
    }
    // Starts `c` on `channel` from `from` seconds; the caller holds m.
    void StartLocked(MixerSession& session, const std::string& name, Mix_Chunk* c, int channel, bool loop, float from,
                     float volume) {
        FreePart();
        Mix_Chunk* play = c;
        const SampleFormat& f = session.format();
        Uint32 frame = static_cast<Uint32>(f.FrameBytes());
        if (from > 0.001f && frame > 0) {
            Uint32 off = static_cast<Uint32>(from * static_cast<float>(f.freq)) * frame;
            if (off < c->alen) {
                if (loop) {
                    // A loop that begins in the middle: the samples turned around that point.
                    rotated.resize(c->alen);
                    std::memcpy(rotated.data(), c->abuf + off, c->alen - off);
                    std::memcpy(rotated.data() + (c->alen - off), c->abuf, off);
                    part = Mix_QuickLoad_RAW(rotated.data(), c->alen);
                } else {
                    part = Mix_QuickLoad_RAW(c->abuf + off, c->alen - off);
                }
                if (part) play = part;
            }
        }
        MixerSession::OutputHold hold(session);
        Mix_Volume(channel, MixVolume(volume));
        started = Mix_PlayChannel(channel, play, loop ? -1 : 0) >= 0;
        Started(session, name, channel, loop, from, volume);
    }
    // Starts `stream` (at its start) on `channel` from `from` seconds; the caller holds m.
    // Over `silent`, the stream's length of silence, the channel ends as the
    // stream's decoded chunk would, to the frame; else it loops the carrier.
    void StartStreamLocked(MixerSession& session, const std::string& name, std::unique_ptr<SoundStream> stream,
                           int channel, bool loop, float from, float volume, Mix_Chunk* silent = nullptr) {
        FreePart();
        uint64_t at = from > 0.001f ? static_cast<uint64_t>(from * static_cast<float>(session.format().freq)) : 0;
        const uint64_t frame = static_cast<uint64_t>(session.format().FrameBytes());
        if (silent && at * frame >= silent->alen) at = 0;  // as a chunk started past its end: from its start
        if (at > 0 && !stream->Seek(at)) at = 0;
        Mix_Chunk* play = session.carrier();
        int loops = -1;
        if (silent) {
            play = silent;
            if (!loop && at > 0 && (part = Mix_QuickLoad_RAW(silent->abuf, silent->alen - static_cast<Uint32>(at * frame))))
                play = part;
            if (!loop) loops = 0;
        } else if (!loop) {
            // The carrier's rounds that cover what is left of the stream (the last round ends in silence).
            constexpr uint64_t k = MixerSession::kCarrierFrames;
            uint64_t left = stream->frames() > at ? stream->frames() - at : 1;
            loops = static_cast<int>((left + k - 1) / k) - 1;
        }
        auto* playing = new ChannelStream{std::move(stream), loop, session.silence()};
        MixerSession::OutputHold hold(session);
        Mix_Volume(channel, MixVolume(volume));
        // Set before the channel starts, so that its first buffer is the stream's.
        if (Mix_RegisterEffect(channel, &ChannelStream::Effect, &ChannelStream::Done, playing) == 0) {
            delete playing;
            started = false;
        } else {
            started = Mix_PlayChannel(channel, play, loops) >= 0;
            if (!started) Mix_UnregisterEffect(channel, &ChannelStream::Effect);  // which frees it
        }
        Started(session, name, channel, loop, from, volume);
    }

private:
    void Started(MixerSession& session, const std::string& name, int channel, bool loop, float from, float volume) {
        failed = !started;
        startedAt = Seconds();
        if (started && session.journal())
            Journal(session, name + " starts on channel " + std::to_string(channel) + StartDetails(from, volume, loop));
    }
};

// ---- Players

class MixerPlayer : public AudioPlayer {
public:
    MixerPlayer(std::shared_ptr<MixerSession> session, bool music)
        : session_(std::move(session)), music_(music), channel_(session_->TakeChannel()) {}
    ~MixerPlayer() override {
        Halt();
        session_->GiveBack(channel_);
    }

    void SetClip(std::shared_ptr<AudioClip> clip) override {
        if (clip != clip_) Stop();
        AudioPlayer::SetClip(std::move(clip));
    }
    void SetVolume(float v) override {
        bool changed = v != volume_;
        AudioPlayer::SetVolume(v);
        if (!session_->open()) return;
        // Asked before the hold: the channel's state is never taken under the mixer's lock.
        bool journal = changed && session_->journal() && clip_ && Active();
        MixerSession::OutputHold hold(*session_);
        if (mode_ == Mode::Music && session_->musicOwner == this)
            Mix_VolumeMusic(MixVolume(v));
        else
            Mix_Volume(channel_, MixVolume(v));
        if (journal) Journal(*session_, clip_->name + " volume " + Fixed(v, 4) + " on " + Where());
    }
    void Play() override {
        float from = time_;
        time_ = 0;
        if (!clip_) return Stop();
        AudioPlayer::Play();
        restart_ = false;
        Start(from);
    }
    void Stop() override {
        Halt();
        AudioPlayer::Stop();
        time_ = 0;
        restart_ = false;
    }
    void Pause() override {
        if (!isPlaying()) return;
        pausedAt_ = time();
        if (mode_ == Mode::Music) {
            if (session_->open() && session_->musicOwner == this) Mix_PauseMusic();
        } else if (mode_ == Mode::Chunk) {
            std::lock_guard<std::mutex> lk(state_->m);
            if (state_->started) {
                if (session_->open()) Mix_Pause(channel_);
            } else {
                ++state_->token;  // still decoding: start afresh on UnPause
                restart_ = true;
            }
        }
        paused_ = true;
    }
    void UnPause() override {
        if (!paused_) return;
        paused_ = false;
        if (!playing_) return;
        if (restart_) {
            restart_ = false;
            return Start(pausedAt_);
        }
        from_ = pausedAt_;
        if (mode_ == Mode::Music) {
            if (session_->open() && session_->musicOwner == this) Mix_ResumeMusic();
            startedAt_ = Seconds();
        } else if (mode_ == Mode::Chunk) {
            std::lock_guard<std::mutex> lk(state_->m);
            if (session_->open()) Mix_Resume(channel_);
            state_->startedAt = Seconds();
        } else {
            startedAt_ = Seconds();
        }
    }
    bool isPlaying() const override { return playing_ && !paused_ && Active(); }
    float time() const override {
        if (!playing_) return time_;
        if (!Active()) return 0;
        if (paused_) return pausedAt_;
        return Running();
    }
    void SetTime(float t) override {
        t = std::max(0.0f, t);
        if (!playing_ || !Active()) {
            time_ = t;  // where the next Play begins
            return;
        }
        if (paused_) {
            Halt();
            pausedAt_ = t;
            restart_ = true;
            return;
        }
        Start(t);
    }

private:
    enum class Mode { Idle, Silent, Chunk, Music };

    float Length() const { return clip_ ? clip_->length : 0; }

    // Still sounding, or about to (a chunk being decoded); a paused player waiting to start again counts.
    bool Active() const {
        if (restart_) return true;
        switch (mode_) {
            case Mode::Idle: return false;
            case Mode::Silent: return loop_ || Seconds() - startedAt_ + from_ < Length();
            case Mode::Music: return session_->open() && session_->musicOwner == this && Mix_PlayingMusic();
            case Mode::Chunk: {
                std::lock_guard<std::mutex> lk(state_->m);
                if (state_->failed) return false;
                if (!state_->started) return true;
                return session_->open() && Mix_Playing(channel_);
            }
        }
        return false;
    }

    float Running() const {
        double t = from_;
        if (mode_ == Mode::Music) {
            MixerClip* d = ClipOf(clip_);
            double pos = d && d->music ? Mix_GetMusicPosition(d->music) : -1;
            if (pos >= 0) return static_cast<float>(pos);
            t += Seconds() - startedAt_;
        } else if (mode_ == Mode::Chunk) {
            std::lock_guard<std::mutex> lk(state_->m);
            if (state_->started) t += Seconds() - state_->startedAt;
        } else {
            t += Seconds() - startedAt_;
        }
        double len = Length();
        if (len <= 0) return static_cast<float>(t);
        return static_cast<float>(loop_ ? std::fmod(t, len) : std::min(t, len));
    }

    void Start(float from) {
        Halt();
        from_ = std::clamp(from, 0.0f, std::max(0.0f, Length()));
        startedAt_ = Seconds();
        std::shared_ptr<MixerClip> d;
        if (MixerClip* raw = ClipOf(clip_)) d = std::shared_ptr<MixerClip>(clip_->data, raw);
        if (!d || !session_->open()) {
            mode_ = Mode::Silent;  // a clip this device did not load, or no device any more
            return;
        }
        if (music_ && loop_ && d->music) {
            // Volume and position go with the start, so that no buffer sounds before them.
            MixerSession::OutputHold hold(*session_);
            Mix_VolumeMusic(MixVolume(volume_));
            if (Mix_FadeInMusicPos(d->music, -1, 0, from_) == 0) {
                session_->musicOwner = this;
                mode_ = Mode::Music;
                if (session_->journal())
                    Journal(*session_, clip_->name + " starts on the music stream" + StartDetails(from_, volume_, true));
                return;
            }
        }
        mode_ = Mode::Chunk;
        uint64_t token;
        {
            std::lock_guard<std::mutex> lk(state_->m);
            token = ++state_->token;
            state_->started = state_->failed = false;
        }
        // Decoded when it loaded; a clip still decoding starts as soon as it is ready.
        // The session outlives its thread's jobs (closing joins the thread).
        MixerSession* s = session_.get();
        std::weak_ptr<MixerClip> clip = d;
        MixerClip::WhenDecoded(d, *s, [st = state_, token, s, clip, name = clip_->name, channel = channel_, loop = loop_,
                                       from = from_, volume = volume_](Mix_Chunk* c) {
            // A streamed clip is ready as the carrier; its stream is taken outside the channel's lock.
            const bool streamed = c && c == s->carrier();
            std::unique_ptr<SoundStream> stream;
            auto owner = c ? clip.lock() : nullptr;
            if (owner && streamed) {
                std::string why;
                stream = MixerClip::TakeStream(owner, *s, why);
                if (!stream) s->Note(Log::Level::Warning, "cannot stream the sound " + owner->file.string() + ": " + why);
            } else if (auto packed = owner ? owner->packed() : nullptr) {
                stream = OpenPackedStream(std::move(packed));
            }
            std::lock_guard<std::mutex> lk(st->m);
            if (st->token != token) return;
            if (!c || (streamed && !stream)) {
                st->failed = true;
                return;
            }
            if (streamed)
                st->StartStreamLocked(*s, name, std::move(stream), channel, loop, from, volume);
            else if (stream)
                st->StartStreamLocked(*s, name, std::move(stream), channel, loop, from, volume, c);
            else
                st->StartLocked(*s, name, c, channel, loop, from, volume);
        });
    }

    // Where the player sounds, for the recording's journal.
    std::string Where() const {
        return mode_ == Mode::Music ? "the music stream" : "channel " + std::to_string(channel_);
    }

    // Silences whatever this player sounds.
    void Halt() {
        std::string where = Where();
        auto stopped = [&](bool sounding) {
            if (sounding && session_->journal() && clip_) Journal(*session_, clip_->name + " stops on " + where);
        };
        {
            // The channel's state first, then the mixer, as the decoding thread takes them.
            std::lock_guard<std::mutex> lk(state_->m);
            ++state_->token;
            if (state_->started && session_->open()) {
                MixerSession::OutputHold hold(*session_);
                bool sounding = Mix_Playing(channel_);
                Mix_HaltChannel(channel_);
                stopped(sounding);
            }
            state_->started = false;
            state_->FreePart();
        }
        if (mode_ == Mode::Music && session_->musicOwner == this) {
            if (session_->open()) {
                MixerSession::OutputHold hold(*session_);
                bool sounding = Mix_PlayingMusic();
                Mix_HaltMusic();
                stopped(sounding);
            }
            session_->musicOwner = nullptr;
        }
        mode_ = Mode::Idle;
    }

    std::shared_ptr<MixerSession> session_;
    bool music_;
    int channel_;
    Mode mode_ = Mode::Idle;
    std::shared_ptr<ChannelState> state_ = std::make_shared<ChannelState>();
    float from_ = 0;        // the clip time the current playback (or resume) began at
    double startedAt_ = 0;  // when, for the music stream and silent playback
    float pausedAt_ = 0;
    bool restart_ = false;  // paused before it could start, or moved while paused
};

class MixerDevice : public AudioDevice {
public:
    explicit MixerDevice(std::shared_ptr<MixerSession> session) : session_(std::move(session)) {}

    std::unique_ptr<AudioPlayer> CreatePlayer(bool music) override {
        if (!session_->open()) return AudioDevice::CreatePlayer(music);
        return std::make_unique<MixerPlayer>(session_, music);
    }

    std::shared_ptr<AudioClip> LoadClip(const std::string& name, const std::filesystem::path& file, ClipUse use) override {
        if (!session_->open()) return AudioDevice::LoadClip(name, file, use);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
        auto d = std::make_shared<MixerClip>();
        d->file = file;
        float len = FileLength(file);
        if (use == ClipUse::LoopingMusic) d->music = Mix_LoadMUS(file.c_str());
        if (len < 0 && d->music) len = static_cast<float>(Mix_MusicDuration(d->music));
        if (len < 0) {
            Log::Warning("not a sound the game can play: " + file.string());
            return nullptr;
        }
        // Effects are decoded now, off the main thread, so that each starts on
        // time the first time it plays; music played once is decoded through
        // there, and streamed when it plays.
        d->streamed = use == ClipUse::MusicOnce;
        if (use != ClipUse::LoopingMusic) MixerClip::Decode(d, *session_);
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->length = len;
        clip->use = use;
        clip->data = d;
        return clip;
    }

private:
    std::shared_ptr<MixerSession> session_;
};
}  // namespace

std::unique_ptr<AudioDevice> MakeMixerDevice(std::shared_ptr<MixerSession> session) {
    return std::make_unique<MixerDevice>(std::move(session));
}
