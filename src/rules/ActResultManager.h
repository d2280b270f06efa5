#pragma once
#include <cstdint>

#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "rules/Formulas.h"

class TVManager;
class MainManager;
class DataMes;
class IconManager;
class Label;
class FadeGroup;
class StaffManager;
class StatusManager;
class Animator;

// What decided today's stream, kept from the very computation that decided it.
struct StreamReasons {
    bool drawn = false;  // today's stream outcome has been drawn
    int32_t gameID = -1;
    formulas::Needs needs{};
    std::array<int32_t, 5> abilities{};  // at the confirmation, before today's gains
    formulas::Odds odds;
    int32_t draw = 0;  // the success draw, 0..99: success below odds.percent
    bool changeDrawn = false;  // the subscriber change has been drawn
    int64_t before = 0;        // subscribers when it was
    int32_t baseDemand = 0, streamedBefore = 0, demand = 0, multiplier = 0, difficulty = 0;
    float difficultyFactor = 1;
    formulas::SubscriberChange change;
};

// The result panel and the day's outcome: the rules of the four actions,
// the subscriber change, the goal test and the end of a run.
class ActResultManager : public BehaviourOf<ActResultManager> {
public:
    Ref<TVManager> tv;
    Ref<MainManager> mainManager;
    Ref<SceneObject> buttonNextDay;
    Ref<SceneObject> buttonNextPage;
    Ref<DataMes> topText;
    Ref<SceneObject> stream;
    Ref<SceneObject> shopTrue;
    Ref<SceneObject> shopFalse;
    Ref<SceneObject> status;
    Ref<SceneObject> statusModel;  // template of one ability row (carries an IconManager)
    Ref<SceneObject> statusTransform;
    Ref<Label> powerVar;
    Ref<DataMes> power;
    Ref<Label> streamVar;
    Ref<Label> streamTotal;
    Ref<SceneObject> back;
    Ref<FadeGroup> gameover;
    Ref<StaffManager> staff;
    Ref<StatusManager> statusManager;
    Ref<Animator> body;
    TweenRef iconAlpTween;
    int64_t finalVal = 0;
    bool isWait = false;

    static inline bool isSuccess = false;
    static inline int32_t up_param_CHA = 0, up_param_ACT = 0, up_param_OBS = 0, up_param_TEC = 0, up_param_RES = 0,
                          up_param_INT = 0;
    static inline int32_t up_param_POW = 0;
    static inline int32_t getGameID = -1;
    static inline int64_t up_unit = 0;
    static inline int64_t total_unit_pre = 0;
    static inline int32_t var_power = 0;

    static inline StreamReasons reasons;

    // The gain of ability 0..5 (CHA … INT), 6 for power.
    static int32_t& Gain(int index);

    static void Init();
    static void ActStreamResult();
    static void ActInfoResult();
    static void ActHolidayResult();
    static void ActShopResult();
    static void StatusRandamUP(int repeatCnt, int min, int max);
    static void UPFix();
    static int64_t LongRandom(int64_t min, int64_t max);
    static int64_t GetAddUnit();

    void SetStatus(bool isStream);
    void UpdateStatus();
    void SetStream();
    void UpdateEnrollment();
    int64_t total() const { return total_unit_pre; }
    void SetTotal(int64_t v);
    Seq CheckGoal();
    void OnNextDay();
    Seq EventTV();
    void CheetSet();
    void CheetSet2();

    // A draw in [a, b], both ends included.
    static int Draw(int a, int b);
};
