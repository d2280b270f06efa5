/*
 * Reckons a stream's subscriber change from plain values and injected draws, recording each step
 * for later explanation.
 */
#include "rules/Formulas.h"

namespace formulas {

SubscriberChange ChangeOfSubscribers(int64_t E, int32_t m, float K, bool success, const SubscriberRule& rule,
                                     const SubscriberDraws& draws) {
    const float c = 0.01f, cn = -0.01f;
    const int64_t floorMin = rule.floorMin, floorMax = rule.floorMax;
    SubscriberChange out;
    int64_t& G = out.change;
    if (success) {
        if (E != 0) {
            out.percentDrawn = draws.percent(rule.growMin, rule.growMax);
            // The product is formed in 64 bits and then rounded to single precision, so the
            // grouping of these factors affects the result.
            float em = static_cast<float>(E * m);
            G = Trunc<int64_t>(K * ((static_cast<float>(out.percentDrawn) * c) * em));
        }
        if (E + G < 0) G = -E;
        if (E + G < floorMin) {
            out.floorBand = true;
            // Shifting the band by E makes the total land inside it: with a band of 100..200 and E
            // = 30, G is 70..170. Growth is then drawn anew on the landed total.
            G = draws.subscribers(floorMin - E, floorMax + 1 - E);
            out.floorLanded = E + G;
            out.percentDrawn = draws.percent(rule.growMin, rule.growMax);
            G += Trunc<int32_t>(K * ((static_cast<float>(E + G) * static_cast<float>(m)) *
                                     (static_cast<float>(out.percentDrawn) * c)));
        }
        // Counts whole percents of the old total: 1234 gives 12.
        out.bonus = rule.bonusPerPercent * Trunc<int64_t>(static_cast<float>(E) * c);
        G += out.bonus;
    } else {
        if (E == 0) {
            out.floorBand = true;
            // With nobody to lose, even a flop brings some subscribers.
            G = draws.percent(static_cast<int>(floorMin), static_cast<int>(floorMax));
        } else {
            out.percentDrawn = draws.percent(rule.loseMin, rule.loseMax);
            float f = static_cast<float>(out.percentDrawn) * cn;
            G = Trunc<int64_t>(static_cast<double>(E * m) * static_cast<double>(f) * static_cast<double>(K));
        }
        // A loss can empty the channel but not take it below zero.
        if (E + G < 0) G = -E;
    }
    return out;
}

}  // namespace formulas
