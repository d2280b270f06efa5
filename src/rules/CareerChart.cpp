/*
 * Turns the saved stream history and the goal parameters into a step chart made of template
 * copies. Draw fixes the two scales first, since At divides by them, then places the grid, the
 * goals and the subscriber line with Piece, Line and Text. Totals are not stored per stream but
 * reckoned backwards from today's.
 */
#include "rules/CareerChart.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "data/DataMes.h"
#include "data/DataParam.h"
#include "data/NumText.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "rules/SaveData.h"

namespace {
constexpr float kThin = 1.5f, kThick = 2.5f, kDot = 6, kToday = 9;

// Totals of 0 and 1 both sit on the bottom edge, as zero has no logarithm.
double Log10(int64_t v) { return v <= 1 ? 0.0 : std::log10(static_cast<double>(v)); }

// Exact up to e = 18; 10 to the 19th would overflow, which is why TopExponent stops at 18.
int64_t Pow10(int e) {
    int64_t v = 1;
    for (int i = 0; i < e; ++i) v *= 10;
    return v;
}
}  // namespace

// With 150 subscribers today and changes {100, -20, 50}, the walk back gives 150, 100 and 120, so
// the result is {120, 100, 150}. Only the stored value is held at zero, not the running one.
std::vector<int64_t> CareerChart::TotalsAfterStreams() {
    const auto& adds = SaveData::addHistory;
    std::vector<int64_t> totals(adds.size());
    int64_t t = SaveData::enrollment;
    for (size_t i = adds.size(); i-- > 0;) {
        totals[i] = std::max<int64_t>(0, t);
        t -= adds[i];
    }
    return totals;
}

// A highest value of 1500 gives 4, as 1000 is too small and 10000 is enough.
int CareerChart::TopExponent() {
    int64_t most = SaveData::enrollment;
    for (int64_t v : TotalsAfterStreams()) most = std::max(most, v);
    for (int k = 0; k < DataParam::Int(0); ++k) most = std::max(most, DataParam::Long(1 + k));
    int e = 1;
    while (e < 18 && Pow10(e) < most) ++e;
    return e;
}

// With top_ at 4, a total of 1000 lies at three quarters of the height. Draw keeps both divisors
// at 1 or more, and values off the scale stick to the edge.
Vec2 CareerChart::At(double day, int64_t subscribers) const {
    Vec2 size = plot ? plot->Size() : Vec2{};
    double x = std::clamp(day / lastDay_, 0.0, 1.0) * size.x;
    double y = std::clamp(Log10(subscribers) / top_, 0.0, 1.0) * size.y;
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The position is the piece's centre, measured from the parent's bottom left corner.
SceneObject* CareerChart::Piece(const Ref<SceneObject>& tmpl, SceneObject* parent, Vec2 at, Vec2 size, Color color) {
    SceneObject* c = World::main().Instantiate(tmpl.get(), parent);
    c->rect.anchorMin = c->rect.anchorMax = {0, 0};
    c->rect.pivot = {0.5f, 0.5f};
    c->rect.anchoredPosition = at;
    c->rect.sizeDelta = size;
    if (auto* img = c->Get<Image>()) img->color = color;
    c->SetActive(true);
    return c;
}

void CareerChart::Line(Vec2 a, Vec2 b, float width, Color color) {
    // Only steps: every piece runs across or up the plot.
    Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // Adding the width to both sides gives the line its thickness and lets it reach half a width
    // past each end, so that steps meet in full corners. A slanted line would become a filled box.
    Vec2 size{std::abs(b.x - a.x) + width, std::abs(b.y - a.y) + width};
    Piece(segment, plot.get(), mid, size, color);
}

void CareerChart::Text(SceneObject* parent, Vec2 at, const std::string& text, Color color, float width) {
    SceneObject* c = Piece(label, parent, at, label->rect.sizeDelta, color);
    c->rect.sizeDelta.x = width;
    if (auto* l = c->Get<Label>()) {
        l->SetText(text);
        l->color = color;
    }
}

void CareerChart::Draw() {
    SceneObject* area = plot.get();
    if (!area || !segment || !dot || !label) return;
    World::main().DestroyChildren(area);
    const int goals = DataParam::Int(0);
    lastDay_ = std::max(1, SaveData::lastDay());
    top_ = TopExponent();
    const Vec2 size = area->Size();

    // The scale: a faint line and a label at each power of ten.
    int stepE = top_ > 6 ? 2 : 1;
    for (int e = 0; e <= top_; e += stepE) {
        float y = At(0, Pow10(e)).y;
        Line({0, y}, {size.x, y}, 0.8f, Color{0.42f, 0.42f, 0.82f, 0.18f});
        Text(area, {-21, y}, NumText::Kanketa(Pow10(e)), kLine);
    }
    for (int d : {1, (lastDay_ + 1) / 2, lastDay_}) Text(area, {At(d, 0).x, -9}, DataMes::Format(341, {std::to_string(d)}), kLine);

    // The goal chain: each target held from the goal before it to its day.
    const int met = SaveData::goalCnt();
    int fromDay = 0;
    for (int k = 0; k < goals; ++k) {
        int day = DataParam::Int(21 + k);
        int64_t target = DataParam::Long(1 + k);
        Color c = k == met ? kNextGoal : kGoal;
        Vec2 a = At(fromDay, target), b = At(day, target);
        Line(a, b, k == met ? kThick : kThin, c);
        // The riser to the next target stands on this goal's day.
        if (k + 1 < goals) Line(b, At(day, DataParam::Long(2 + k)), kThin, kGoal);
        if (k < met) Text(area, {b.x, b.y + 8}, "✓", kGain, 14);
        if (k == met) Piece(dot, area, b, {kDot, kDot}, kNextGoal);
        fromDay = day;
    }

    // Subscribers by day: a step at each stream, then held to today.
    std::vector<int64_t> totals = TotalsAfterStreams();
    const auto& days = SaveData::dayHistory;
    // The total before the first stream: 120 - 100 = 20 in the example above.
    int64_t total = totals.empty() ? SaveData::enrollment
                                   : totals[0] - (SaveData::addHistory.empty() ? 0 : SaveData::addHistory[0]);
    double day = 0;
    for (size_t i = 0; i < totals.size() && i < days.size(); ++i) {
        Line(At(day, total), At(days[i], total), kThick, kLine);
        Line(At(days[i], total), At(days[i], totals[i]), kThick, kLine);
        day = days[i];
        total = totals[i];
    }
    // Carries the last total on to today, or draws the whole line when there was no stream.
    Line(At(day, total), At(SaveData::day, total), kThick, kLine);
    // A change of exactly zero is marked in the loss colour.
    for (size_t i = 0; i < totals.size() && i < days.size(); ++i)
        Piece(dot, area, At(days[i], totals[i]), {kDot, kDot}, SaveData::addHistory[i] > 0 ? kGain : kLoss);
    Piece(dot, area, At(SaveData::day, SaveData::enrollment), {kToday, kToday}, kLine);
}
