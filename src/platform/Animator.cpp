/*
 * Reads animation controllers from JSON files and plays their states as sprite frames. Load keeps
 * each controller in a cache that is never emptied, which lets an Animator hold plain pointers to
 * its controller (ctl_) and current state (cur_). OnEnable and Play choose the state, OnFrame
 * advances time_ by the scaled frame time, and ApplyFrame turns that time into a frame for the
 * Image on the same object.
 */
#include "platform/Animator.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/Ui.h"

const AnimController* AnimController::Load(const std::string& name) {
    static std::map<std::string, std::unique_ptr<AnimController>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    // The empty slot is stored before the file is read, so a missing or malformed file is logged
    // once and later calls get null from the cache.
    auto& slot = cache[name];
    auto path = Resources::Root() / "anim" / (name + ".json");
    std::ifstream in(path);
    if (!in) {
        Log::Error("missing animation data " + path.string());
        return nullptr;
    }
    try {
        // Ordered, so that the first state in the file is the default one.
        auto j = nlohmann::ordered_json::parse(in);
        auto ctl = std::make_unique<AnimController>();
        ctl->name = name;
        for (auto& [stateName, s] : j.at("states").items()) {
            AnimState st;
            st.name = stateName;
            st.frames = s.at("frames").get<std::vector<std::string>>();
            st.fps = s.value("fps", 8.0f);
            // length() divides by fps, so a rate of zero or less is replaced.
            if (st.fps <= 0) st.fps = 8;
            st.loop = s.value("loop", true);
            if (ctl->defaultState.empty()) ctl->defaultState = stateName;
            ctl->states[stateName] = std::move(st);
        }
        // The name given here must be one of the states, since OnEnable looks it up with at, which
        // throws otherwise.
        if (j.contains("default")) ctl->defaultState = j["default"].get<std::string>();
        slot = std::move(ctl);
    } catch (const std::exception& e) {
        Log::Error(path.string() + ": " + e.what());
    }
    return slot.get();
}

int32_t Animator::Hash(const std::string& state) {
    // FNV-1a over the state's full path.
    uint32_t h = 2166136261u;
    for (char c : "Base Layer." + state) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

int32_t Animator::stateHash() const { return Hash(state_); }

float Animator::normalizedTime() const {
    // Without a length to divide by, any positive time counts as past the end (above 1).
    if (!cur_ || cur_->length() <= 0) return time_ > 0 ? 1.0f + time_ : 0.0f;
    return time_ / cur_->length();
}

bool Animator::HasState(const std::string& state) const { return ctl_ && ctl_->states.count(state); }

void Animator::OnCreate() { ctl_ = AnimController::Load(controller); }

void Animator::OnEnable() {
    if (!ctl_) ctl_ = AnimController::Load(controller);
    // With no state chosen yet, a kept Animator still starts from the default below.
    if (keepStateOnDisable && cur_) {
        ApplyFrame();
        return;
    }
    if (ctl_ && !ctl_->defaultState.empty()) {
        state_ = ctl_->defaultState;
        cur_ = &ctl_->states.at(state_);
    }
    time_ = 0;
    ApplyFrame();
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (layer != 0) return;
    if (!ctl_) ctl_ = AnimController::Load(controller);
    if (!ctl_) return;
    auto it = ctl_->states.find(state);
    if (it == ctl_->states.end()) {
        Log::Warning("animation state \"" + state + "\" not found in " + controller);
        return;
    }
    if (normalizedTime < 0 && state_ == state) return;
    state_ = state;
    cur_ = &it->second;
    // The default of -1 is raised to 0. A time of 0.5 in a state of 8 frames at 4 fps, 2 seconds
    // long, starts at 1 second.
    time_ = std::max(0.0f, normalizedTime) * cur_->length();
    ApplyFrame();
}

void Animator::Update(float dt) {
    time_ += dt * speed;
    ApplyFrame();
}

void Animator::OnFrame() { Update(Time::deltaTime); }

void Animator::ApplyFrame() {
    if (!cur_ || cur_->frames.empty()) return;
    size_t n = cur_->frames.size();
    auto idx = static_cast<size_t>(std::floor(time_ * cur_->fps));
    // At 8 fps, 1.3 seconds gives index 10: with 4 frames, a loop shows frame 2 and a state that
    // does not loop holds frame 3.
    idx = cur_->loop ? idx % n : std::min(idx, n - 1);
    // Most frames show the frame shown before: the text is compared, not copied again.
    if (Image* img = object()->Get<Image>(); img && img->sprite != cur_->frames[idx]) img->sprite = cur_->frames[idx];
}
