/*
 * Compares five values with those last drawn and sets the texts only on a difference, so an
 * unchanged frame does no text work.
 */
#include "rules/TopBar.h"

#include "data/DataMes.h"
#include "rules/ActResultManager.h"
#include "rules/SaveData.h"

void TopBar::OnAfterFrame() {
    bool count = counting && counting->activeInHierarchy();
    // The flag is compared too, so the label switches messages even when both totals are equal.
    std::array<int64_t, 5> now{SaveData::day, SaveData::power, ActResultManager::var_power,
                               count ? ActResultManager::total_unit_pre : SaveData::enrollment, count};
    if (now == shown_) return;
    shown_ = now;
    if (DataMes* s = subscribers.get()) s->textID = count ? kTotalCounted : kTotalNow;
    for (DataMes* m : {day.get(), power.get(), powerVar.get(), subscribers.get()})
        if (m) m->SetText();
}
