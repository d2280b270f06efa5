#pragma once
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/SceneObject.h"

// The career at a glance on the status screen: subscribers by day on a log scale, the
// goal chain as steps (met goals ticked, the next one highlighted), a marker for each
// stream (a gain or a loss) and today's point. Drawn from copies of its templates, from
// the stream history the save keeps and the goal parameters.
class CareerChart : public BehaviourOf<CareerChart> {
public:
    Ref<SceneObject> plot;      // the plotting area; copies go into it, placed from its bottom left
    Ref<SceneObject> segment;   // template: a plain rectangle (a line piece)
    Ref<SceneObject> dot;       // template: a round rectangle (a marker)
    Ref<SceneObject> label;     // template: a small text label (the scale left of the plot, days below it)

    static constexpr Color kGain = Color::Rgb(94, 196, 160);
    static constexpr Color kLoss = Color::Rgb(240, 100, 124);
    static constexpr Color kGoal = Color::Rgb(196, 194, 232);
    static constexpr Color kNextGoal = Color::Rgb(255, 176, 64);
    static constexpr Color kLine = Color::Rgb(108, 107, 208);

    // The subscriber total after each stream of the run, oldest first, worked back from
    // today's total (days without a stream keep the total).
    static std::vector<int64_t> TotalsAfterStreams();
    // The chart's top: the smallest power of ten at or above every total and goal (at least 10).
    static int TopExponent();

    void Draw();
    // The place in the plot of a day and a subscriber total.
    Vec2 At(double day, int64_t subscribers) const;

    void RemapRefs(const RefMap& m) override {
        m(plot);
        m(segment);
        m(dot);
        m(label);
    }

private:
    SceneObject* Piece(const Ref<SceneObject>& tmpl, SceneObject* parent, Vec2 at, Vec2 size, Color color);
    void Line(Vec2 a, Vec2 b, float width, Color color);
    void Text(SceneObject* parent, Vec2 at, const std::string& text, Color color, float width = 40);
    int top_ = 1;
    int lastDay_ = 1;
};
