#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/SceneObject.h"

// An animation state from content/anim/<controller>.json.
struct AnimState {
    std::string name;
    std::vector<std::string> frames;
    float fps = 8;
    bool loop = true;
    float length() const { return frames.empty() ? 0 : frames.size() / fps; }
};

struct AnimController {
    std::string name;
    std::string defaultState;
    std::map<std::string, AnimState> states;
    static const AnimController* Load(const std::string& name);  // cached; null when missing
};

// An animation state machine: plays named states whose frames set the sprite
// of the Image on the same object.
class Animator : public BehaviourOf<Animator> {
public:
    std::string controller;
    float speed = 1;
    // Off: each activation starts again from the default state. On: an activation after
    // the first goes on with the state and time it had (props that must keep their look
    // when the screen around them is restarted).
    bool keepStateOnDisable = false;

    // Plays a state on a layer (only layer 0 is drawn) from a normalised time.
    // Without a time, a state already playing goes on and any other starts at 0.
    void Play(const std::string& state, int layer = 0, float normalizedTime = -1);
    // Applies the current pose at once (advance by zero time).
    void Update(float dt);

    const std::string& stateName() const { return state_; }
    int32_t stateHash() const;
    static int32_t Hash(const std::string& state);
    float normalizedTime() const;
    bool HasState(const std::string& state) const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    void ApplyFrame();
    const AnimController* ctl_ = nullptr;
    const AnimState* cur_ = nullptr;
    std::string state_;
    float time_ = 0;
};
