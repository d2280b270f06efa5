#pragma once
#include "platform/SceneObject.h"

class DataMes;
class DataGames;
class TVManager;
class MiniManager;
class ActResultManager;
class Label;
class ButtonManager;

// The confirmation panel: names the choice and its cost, and on confirming
// draws the day's outcome and runs the presentation.
class ActConfirmationManager : public BehaviourOf<ActConfirmationManager> {
public:
    Ref<DataMes> actName;
    Ref<DataMes> normalName;
    Ref<DataMes> actactName;
    Ref<DataGames> gameName;
    Ref<SceneObject> need;
    Ref<TVManager> tv;
    Ref<MiniManager> mini;
    Ref<ActResultManager> result;
    Ref<Label> powerText;
    // The confirm and cancel buttons, hidden while a presentation runs so that
    // the confirm press cannot start a second one.
    Ref<SceneObject> buttons;
    // The confirm button: it looks disabled while the power is short.
    Ref<ButtonManager> confirm;
    // The back button, hidden while a presentation runs: going back then would
    // close this panel and stop the presentation half way.
    Ref<SceneObject> back;

    void OnOpen(int p1);
    void ActStart();
    Seq StreamStart();
    Seq MiniStart();
    bool running() const { return running_; }

protected:
    void OnEnable() override;

private:
    // The performance, then the result panel.
    Seq Perform(bool isStream);
    // A confirm press without the power for it: the cost line pulses, with the fault sound.
    void Refuse();
    bool running_ = false;
};
