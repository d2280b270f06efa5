#pragma once
#include <cstdint>

#include "data/NumText.h"
#include "platform/SceneObject.h"

class TVManager;
class CircleEffect;
class DataMes;
class Animator;
class Label;

// The controller of the main scene: the start of every day, the action menu,
// the move to the next day, and the end of a run.
class MainManager : public BehaviourOf<MainManager> {
public:
    static constexpr Color ColorUp = NumText::GainColor;
    static inline bool isGameover = false;
    static inline bool isClear = false;
    static inline bool isEnd = false;
    static inline bool isGoal = false;
    static inline int32_t actType = 0;
    static inline int32_t actactIndex = 0;

    Ref<TVManager> tv;
    Ref<CircleEffect> cEffect;
    Ref<SceneObject> dayPanel;
    Ref<DataMes> leftText;
    Ref<DataMes> leftUnit;
    Ref<Animator> moya1, moya2, moya3;
    Ref<Label> powerText;
    Ref<Label> powerVarText;
    Ref<SceneObject> back;
    Ref<SceneObject> panel;
    Ref<SceneObject> mainBox;
    Ref<SceneObject> actMainSelect;
    Ref<SceneObject> actStream, actInfo, actHoliday, actShop;
    Ref<SceneObject> eventSystem;
    Ref<SceneObject> actConfirmation;
    Ref<SceneObject> actResult;
    Ref<SceneObject> status;
    Ref<SceneObject> config;
    Ref<Animator> body;
    Ref<SceneObject> ufo1;
    Ref<SceneObject> ufo2;
    Ref<SceneObject> saving;
    Ref<SceneObject> stars;
    Ref<SceneObject> review;
    // Shown once when the save cannot be written (a full disk, a read-only folder).
    Ref<SceneObject> saveFailed;

    Seq DayStart();
    Seq ToDay();
    Seq Saving();
    // Tells of a save that could not be written once its write has ended.
    Seq TellSaveFailure();
    Seq GameOverAd();

    static void DayUpdate(DataMes* leftText, DataMes* leftUnit);
    static int32_t powerVar();
    void ResultView();
    static void GameInit();
    // The figure looks tired at or below the tiredness threshold (p147).
    static void PlayPose(Animator* figure);

    void SelectActStream();
    void SelectActInfo();
    void SelectActHoliday();
    void SelectActShop();
    void BackTop();
    void OnStatus();
    void OnConfig();
    void OnReview();
    void OnStore();
    void OnEnd();
    void SaveInit();
    void OnCheet();
    void OnCheet2();
    void OnCheet3();
    void OnCheet4();

    static inline MainManager* current = nullptr;  // the controller of the running main scene

    void RemapRefs(const RefMap&) override {}

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override {
        if (current == this) current = nullptr;
    }

private:
    void SelectAct(int type, Ref<SceneObject> panelToOpen);
    bool saveFailShown_ = false;
    long long saveWaitFrame_ = -2;  // the frame TellSaveFailure last found the save still being written
};
