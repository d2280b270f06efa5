/*
 * The two sequences are meant to be awaited in order. StartTV hides the screen, the presenter and
 * the text box and slides the set in; StartDialog then switches them on one after another and ends
 * once the last page is confirmed.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Geometry.h"
#include "platform/SceneObject.h"
#include "presentation/TalkManager.h"

// The TV cut-scene: the set slides in, its screen switches on, a presenter speaks paged text.
class TVManager : public BehaviourOf<TVManager> {
public:
    Vec3 screenPos{};
    Ref<SceneObject> body;
    Ref<Animator> screen;
    Ref<Animator> man;
    Ref<TalkManager> talk;
    Ref<SceneObject> title;
    Ref<SceneObject> titles;

    Seq StartTV(bool isTitle);
    // `animeName` needs an entry for each page of `talkID`, because the text box's current page
    // number indexes it.
    Seq StartDialog(std::vector<int> talkID, std::vector<std::string> animeName);
    static Seq WaitAnimationEnd(std::string animeName, Ref<Animator> animator);

    void RemapRefs(const RefMap& m) override {
        m(body);
        m(screen);
        m(man);
        m(talk);
        m(title);
        m(titles);
    }

protected:
    void OnCreate() override;
};
