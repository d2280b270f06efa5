#pragma once
#include <array>
#include <cstdint>

#include "platform/SceneObject.h"

class DataMes;

// The room's top bar: day, power and subscribers, redrawn whenever one of them changes.
// While a stream's subscriber page counts, the bar counts with it.
class TopBar : public BehaviourOf<TopBar> {
public:
    Ref<DataMes> day;
    Ref<DataMes> power;
    Ref<DataMes> powerVar;
    Ref<DataMes> subscribers;
    Ref<SceneObject> counting;  // the subscriber page of the result panel

    static constexpr int kTotalNow = 265;      // the total as stored
    static constexpr int kTotalCounted = 320;  // the total as the result page counts it

protected:
    void OnAfterFrame() override;

private:
    std::array<int64_t, 5> shown_{-1, -1, -1, -1, -1};
};
