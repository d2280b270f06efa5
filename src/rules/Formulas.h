#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

// The game's arithmetic as functions of plain values. The day's rules call them with the
// saved state; the bots and the explanations call them with what-if values, so that all of
// them reckon exactly alike. Where the game counts in single precision, the float
// instantiation is the rule; the bots plan in double precision with the same formulas.
namespace formulas {

// Truncation toward zero, held inside the target's range (NaN reads as 0).
template <class I, class F>
constexpr I Trunc(F v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<F>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    if (v <= static_cast<F>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

// Which abilities each study option raises, biggest gain first.
inline constexpr int kStudy[6][4] = {{5, 2, 0, 4}, {3, 1, 5, 2}, {4, 0, 2, 3}, {0, 4, 1, 5}, {1, 3, 4, 0}, {2, 5, 3, 1}};

// A game's five requirements (charm, acting, observation, technique, response); 0 asks nothing.
using Needs = std::array<int32_t, 5>;

// How well abilities meet a game's requirements: the mean of have/need over the requirements
// asked, each capped at 1 (0 when the game asks nothing).
template <class T>
T Fulfilment(const Needs& needs, const std::array<T, 5>& have) {
    T sum = 0;
    int asked = 0;
    for (size_t i = 0; i < needs.size(); ++i) {
        if (needs[i] <= 0) continue;
        T ratio = std::min(T(1), have[i] / static_cast<T>(needs[i]));
        if (ratio < 0) continue;
        sum += ratio;
        ++asked;
    }
    return asked == 0 ? T(0) : sum / static_cast<T>(asked);
}

// A stream's success chance, with what made it.
struct Odds {
    int32_t percent = 0;         // whole percent, 0..100
    std::array<float, 5> met{};  // how far each requirement is met, 0..1 (0 where none is asked)
};

inline Odds SuccessOdds(const Needs& needs, const std::array<int32_t, 5>& abilities) {
    Odds out;
    std::array<float, 5> have{};
    for (size_t i = 0; i < have.size(); ++i) {
        have[i] = static_cast<float>(abilities[i]);
        if (needs[i] > 0) out.met[i] = std::clamp(have[i] / static_cast<float>(needs[i]), 0.0f, 1.0f);
    }
    out.percent = std::clamp(Trunc<int32_t>(Fulfilment(needs, have) * 100.0f), 0, 100);
    return out;
}

// A stream's success chance in whole percent, 0..100.
inline int32_t SuccessRate(const Needs& needs, const std::array<int32_t, 5>& abilities) {
    return SuccessOdds(needs, abilities).percent;
}

// The stars of demand a game has left: one used up by each earlier stream of it.
inline int32_t DemandLeft(int32_t baseDemand, int64_t timesStreamed) {
    return static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(baseDemand) - timesStreamed));
}

// The audience's appetite for a game's difficulty: each star of difficulty adds `perStar`.
template <class T>
T DifficultyFactor(T perStar, int32_t difficulty) {
    return perStar * static_cast<T>(difficulty) + T(1);
}

// The shop's chance in percent: `start` with no intelligence, rising evenly to 100 when
// intelligence reaches `full` (at least 1).
template <class T>
T ShopPercent(T start, T full, T intelligence) {
    T t = std::clamp(intelligence / std::max(T(1), full), T(0), T(1));
    return start + (T(100) - start) * t;
}

// Power after a day: what the action cost, plus what it restored, held in 0..100.
inline int32_t PowerAfter(int32_t power, int32_t cost, int32_t restored) {
    return std::clamp(power - cost + restored, 0, 100);
}

// The tuning numbers of the subscriber change.
struct SubscriberRule {
    int32_t floorMin = 0, floorMax = 0;  // the band a small channel is lifted into on a good stream
    int32_t loseMin = 0, loseMax = 0;    // percent lost by a flop
    int32_t growMin = 0, growMax = 0;    // percent gained by a good stream
    int64_t bonusPerPercent = 0;         // a good stream's extra subscribers per whole percent of the total
};

// A stream's subscriber change, with what decided it.
struct SubscriberChange {
    int64_t change = 0;
    int32_t percentDrawn = 0;  // the grow or lose percent drawn (0 when none was)
    bool floorBand = false;    // a good stream lifted the total into the floor band (or a flop at none drew from it)
    int64_t floorLanded = 0;   // the total the floor band lifted the channel to, before its growth
    int64_t bonus = 0;         // the bonus part of a good stream's change
};

// The draws the change needs: an int in [a, b] and a 64-bit value in [a, b).
struct SubscriberDraws {
    std::function<int(int, int)> percent;
    std::function<int64_t(int64_t, int64_t)> subscribers;
};

// The subscriber change of a stream on a channel of `subscribers`, for a game whose demand
// multiplier is `multiplier` and difficulty factor `difficulty`.
SubscriberChange ChangeOfSubscribers(int64_t subscribers, int32_t multiplier, float difficulty, bool success,
                                     const SubscriberRule& rule, const SubscriberDraws& draws);

}  // namespace formulas
