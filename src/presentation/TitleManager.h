#pragma once
#include <string>

#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "presentation/CircleEffect.h"
#include "presentation/TVManager.h"

// The title scene: loads the saved state, shows the notice picture, brings in
// the TV with the title, and starts a new game or continues the saved one.
class TitleManager : public BehaviourOf<TitleManager> {
public:
    Ref<Image> title;    // the title picture, chosen by language
    Ref<Image> black;    // full-screen black cover
    Ref<Image> message;  // the notice picture shown before the title
    Ref<TVManager> tv;
    Ref<CircleEffect> ceffect;
    std::string title_j = "title/title_j";
    std::string title_e = "title/title_e";
    Ref<SceneObject> continueObj;  // asks whether to continue the saved run or start anew
    // The start button: shown once the title is up, hidden once a game starts.
    Ref<SceneObject> startObj;

    void ButtonStart();
    void ButtonContinue();
    void ButtonFirst();
    Seq TitleStart();
    Seq GameStart();
    static Seq WaitTouch(float time);

    bool isStarting() const { return isStarting_; }

    void RemapRefs(const RefMap& m) override {
        m(title);
        m(black);
        m(message);
        m(tv);
        m(ceffect);
        m(continueObj);
        m(startObj);
    }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;

private:
    void BeginGame();
    bool isStarting_ = false;
};
