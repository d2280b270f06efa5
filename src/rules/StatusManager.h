#pragma once
#include "platform/SceneObject.h"

class Label;
class DataMes;
class DataGames;
class CareerChart;

// One row of the stream history.
class HistoryStream : public BehaviourOf<HistoryStream> {
public:
    Ref<DataMes> day;
    Ref<DataGames> title;
    Ref<DataMes> var;
    void RemapRefs(const RefMap& m) override {
        m(day);
        m(title);
        m(var);
    }
};

// The status screen: the six abilities, the goal messages and every stream of the run.
class StatusManager : public BehaviourOf<StatusManager> {
public:
    Ref<Label> param_CHA, param_ACT, param_OBS, param_TEC, param_RES, param_INT;
    Ref<DataMes> leftText;
    Ref<DataMes> leftUnit;
    Ref<SceneObject> historyTransform;
    Ref<HistoryStream> historyModel;
    Ref<SceneObject> buttonStatus;
    Ref<SceneObject> buttonConfig;
    Ref<DataMes> today;
    Ref<DataMes> mainText;
    Ref<CareerChart> chart;  // optional: the career at a glance

    void Refresh();
    void SetResult();

protected:
    void OnEnable() override { Refresh(); }
};
