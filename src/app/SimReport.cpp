/*
 * Turns the JSON summaries that workers leave into run records, and sets of records into text: a
 * plain report, a table comparing forced and banned choices, and an SVG chart. ParseRun makes the
 * records, and the small rate, quantile and padding helpers serve the tables. Choices and WithRule
 * settle the strategy names a caller has to play; ChoiceTable builds the same names again to find
 * their batches and expects the base strategy first. No state is kept between calls: the results
 * are returned as strings, and the goal chain is passed in.
 */
#include "app/SimReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "data/DataParam.h"
#include "rules/Formulas.h"

namespace sim {

std::vector<Goal> Goals() {
    std::vector<Goal> goals;
    // Parameter 0 is the number of goals. Goal k takes its day from Int 21 + k and its target from
    // Long 1 + k, so the third goal (k = 2) reads Int 23 and Long 3.
    int n = DataParam::Int(0);
    for (int k = 0; k < n; ++k) goals.push_back({DataParam::Int(21 + k), DataParam::Long(1 + k)});
    return goals;
}

// Keys read through at() are required: a missing one or a wrong type throws, and the catch turns
// that, like malformed JSON, into nullopt with the exception's text. Keys read through value() or
// checked with contains() may be absent.
std::optional<Autoplay::RunRecord> ParseRun(const std::string& line, std::string& error) {
    try {
        auto j = nlohmann::json::parse(line);
        Autoplay::RunRecord r;
        r.run = j.at("run").get<int>();
        r.seed = j.at("seed").get<uint64_t>();
        r.clear = j.at("clear").get<bool>();
        r.goal = j.at("goal").get<int>();
        r.goals = j.at("goals").get<int>();
        r.day = j.at("day").get<int>();
        r.total = j.at("total").get<int64_t>();
        r.startDay = j.value("startDay", 0);
        const auto& acts = j.at("actions");
        for (int a = 0; a < Autoplay::kActions; ++a) r.actions[a] = acts.value(Autoplay::ActionName(a), 0);
        r.daily = j.at("daily").get<std::vector<int64_t>>();
        // The shorter of the two lengths bounds the copy: a list of 8 fills only the 6 studies,
        // and a list of 3 leaves the other entries as the record was created.
        auto counts = [&](const char* key, int* out, size_t n) {
            if (!j.contains(key)) return;
            auto v = j.at(key).get<std::vector<int>>();
            for (size_t i = 0; i < std::min(n, v.size()); ++i) out[i] = v[i];
        };
        counts("studies", r.studies, 6);
        counts("shops", r.shops, 4);
        if (j.contains("streams")) r.streams = j.at("streams").get<std::vector<std::pair<int, int>>>();
        r.errors = j.value("errors", 0);
        return r;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The position runs from 0 to size - 1. For 10, 20, 40, 80 and q = 0.5 it is 1.5, so lo is 1,
    // hi is 2 and the result is 20 + 20 * 0.5 = 30. At q = 1 it is the last index, and the min
    // keeps hi inside the vector.
    double pos = std::clamp(q, 0.0, 1.0) * static_cast<double>(v.size() - 1);
    size_t lo = static_cast<size_t>(std::floor(pos));
    size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

namespace {

// 1234567 -> "1,234,567"
std::string Grouped(double value) {
    auto n = static_cast<long long>(std::llround(value));
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: with 7 digits,
        // before index 1 (6 left) and index 4 (3 left). The test on i keeps a 6-digit number from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

// A whole of zero gives 0.0 % instead of a division by zero, which Report needs for the hazard of
// goals no run reached.
std::string Percent(double part, double whole) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5.1f %%", whole > 0 ? 100 * part / whole : 0.0);
    return buf;
}

std::string Pad(const std::string& s, size_t width, bool right = false) {
    if (s.size() >= width) return s;
    return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

}  // namespace

std::string Report(const std::vector<Autoplay::RunRecord>& runs, const std::vector<Failure>& failures,
                   const std::string& strategy, const std::vector<Goal>& goals) {
    std::ostringstream out;
    const double n = static_cast<double>(runs.size());
    out << "Streamer Days: " << runs.size() << " whole runs of the " << strategy << " bot\n\n";
    // The else branch divides by the number of runs, so an empty set must not enter it. The
    // failures are printed after both branches.
    if (runs.empty()) {
        out << "No run finished.\n";
    } else {
        int clears = static_cast<int>(std::count_if(runs.begin(), runs.end(), [](auto& r) { return r.clear; }));
        out << "Final clear: " << clears << " of " << runs.size() << " runs (" << Percent(clears, n) << ")\n\n";

        out << "Where the runs end\n";
        // The hazard of a goal: of the runs that reach it, the share that end there.
        out << "  goal  by day       target    runs    share  hazard\n";
        // Keyed by the goal number as the runs record it, counted from 1, hence the k + 1 in the
        // lookups below.
        std::map<int, int> ended;
        for (auto& r : runs)
            if (!r.clear) ++ended[r.goal];
        // Lowered only after a goal's row is printed, because the hazard divides by the runs that
        // arrived at that goal. With 100 runs, 20 lost at goal 1 and 20 at goal 2, both shares are
        // 20 %, but the hazards are 20 % and 20 / 80 = 25 %.
        int reaching = static_cast<int>(runs.size());
        for (size_t k = 0; k < goals.size(); ++k) {
            int c = ended.count(static_cast<int>(k) + 1) ? ended[static_cast<int>(k) + 1] : 0;
            out << "  " << Pad(std::to_string(k + 1), 4, true) << "  " << Pad(std::to_string(goals[k].day), 6, true)
                << "  " << Pad(Grouped(static_cast<double>(goals[k].target)), 11, true) << "  "
                << Pad(std::to_string(c), 6, true) << "  " << Percent(c, n) << " " << Percent(c, reaching) << "  "
                << std::string(static_cast<size_t>(std::lround(40.0 * c / n)), '#') << "\n";
            reaching -= c;
        }
        out << "  final clear" << Pad(std::to_string(clears), 28, true) << "  " << Percent(clears, n) << "  "
            << std::string(static_cast<size_t>(std::lround(40.0 * clears / n)), '#') << "\n\n";

        std::vector<double> days, totals;
        for (auto& r : runs) {
            days.push_back(r.day);
            totals.push_back(static_cast<double>(r.total));
        }
        out << "At the end of a run          p10        median           p90\n";
        out << "  day           " << Pad(Grouped(Quantile(days, 0.1)), 13, true)
            << Pad(Grouped(Quantile(days, 0.5)), 14, true) << Pad(Grouped(Quantile(days, 0.9)), 14, true) << "\n";
        out << "  subscribers   " << Pad(Grouped(Quantile(totals, 0.1)), 13, true)
            << Pad(Grouped(Quantile(totals, 0.5)), 14, true) << Pad(Grouped(Quantile(totals, 0.9)), 14, true)
            << "\n\n";

        // The share of each action among a run's days, averaged over the runs.
        double shares[Autoplay::kActions] = {};
        // Each run is first turned into fractions of its own days, so a long run weighs no more
        // than a short one: 5 days of 10 and 50 of 100 both add 0.5. A run without counted days is
        // skipped to avoid dividing by zero.
        for (auto& r : runs) {
            int sum = 0;
            for (int a : r.actions) sum += a;
            if (sum == 0) continue;
            for (int a = 0; a < Autoplay::kActions; ++a) shares[a] += static_cast<double>(r.actions[a]) / sum;
        }
        out << "Days spent on each action (average share of a run)\n ";
        for (int a = 0; a < Autoplay::kActions; ++a)
            out << " " << Autoplay::ActionName(a) << " " << Percent(shares[a], n);
        out << "\n";

        // What a stream brings for the stars of demand its game has left.
        std::vector<double> byStars[6];
        // The changes come in permille, so 125 becomes 12.5 %. Stars outside 0 to 5 are dropped
        // because they index the fixed array.
        for (auto& r : runs)
            for (auto& [stars, permille] : r.streams)
                if (stars >= 0 && stars <= 5) byStars[stars].push_back(permille / 10.0);
        out << "\nStreams by the demand stars left    streams   median change   mean change\n";
        for (int s = 0; s <= 5; ++s) {
            const auto& v = byStars[s];
            double mean = 0;
            for (double x : v) mean += x;
            char line[120];
            std::snprintf(line, sizeof line, "  %d star%s %31zu   %11.1f %%   %9.1f %%\n", s, s == 1 ? " " : "s",
                          v.size(), Quantile(v, 0.5), v.empty() ? 0.0 : mean / static_cast<double>(v.size()));
            out << line;
        }
    }
    out << "\nFailed runs: " << (failures.empty() ? "none" : std::to_string(failures.size())) << "\n";
    size_t shown = 0;
    for (auto& f : failures) {
        // Ten failures are listed and the rest only counted: with 13, the eleventh pass prints
        // that 3 more follow and stops.
        if (++shown > 10) {
            out << "  … and " << failures.size() - 10 << " more\n";
            break;
        }
        out << "  seed " << f.seed << ": " << f.reason << (f.folder.empty() ? "" : " (see " + f.folder + ")") << "\n";
    }
    return out.str();
}

// ---- The choices

std::vector<Choice> Choices() {
    static const char* const kShops[4] = {"launch queue", "top sellers", "used games", "bargain bin"};
    static const char* const kAbilities[6] = {"CHA", "ACT", "OBS", "TEC", "RES", "INT"};
    // With only two holidays, forcing one already rules out the other, so neither has a ban rule.
    // Use maps their options 0 and 1 to the Play and Sleep actions.
    std::vector<Choice> out{{"holiday play outside", "holiday=play", "", 0, 0},
                            {"holiday sleep", "holiday=sleep", "", 0, 1}};
    for (int k = 0; k < 6; ++k)
        out.push_back({"study " + std::to_string(k) + " (" + kAbilities[formulas::kStudy[k][0]] + ")",
                       "study=" + std::to_string(k), "nostudy=" + std::to_string(k), 1, k});
    for (int p = 0; p < 4; ++p)
        out.push_back({"shop " + std::to_string(p) + " (" + kShops[p] + ")", "shop=" + std::to_string(p),
                       "noshop=" + std::to_string(p), 2, p});
    return out;
}

// The first rule follows a colon, later ones a comma: "steady:odds=80" with "shop=2" gives
// "steady:odds=80,shop=2". ChoiceTable finds batches by this exact text, so the strategies to be
// played must get their names from here too.
std::string WithRule(const std::string& base, const std::string& rule) {
    return base + (base.find(':') == std::string::npos ? ":" : ",") + rule;
}

namespace {

double ClearRate(const Batch& b) {
    if (b.runs.empty()) return 0;
    auto c = std::count_if(b.runs.begin(), b.runs.end(), [](auto& r) { return r.clear; });
    return 100.0 * static_cast<double>(c) / static_cast<double>(b.runs.size());
}

double MedianTotal(const Batch& b) {
    std::vector<double> t;
    for (auto& r : b.runs) t.push_back(static_cast<double>(r.total));
    return Quantile(t, 0.5);
}

// How often a batch's runs took a choice, among the days spent on its kind.
double Use(const Batch& b, const Choice& c) {
    // The days of all runs are pooled, unlike the action shares in Report, which are averaged run
    // by run. Runs with 1 of 2 and 1 of 8 shop visits give 2 / 10 = 20 %.
    double mine = 0, all = 0;
    for (auto& r : b.runs) {
        switch (c.kind) {
            case 0:
                mine += r.actions[c.option == 0 ? Autoplay::Play : Autoplay::Sleep];
                all += r.actions[Autoplay::Play] + r.actions[Autoplay::Sleep];
                break;
            case 1:
                mine += r.studies[c.option];
                for (int s : r.studies) all += s;
                break;
            default:
                mine += r.shops[c.option];
                for (int s : r.shops) all += s;
        }
    }
    return all > 0 ? 100 * mine / all : 0;
}

const Batch* Find(const std::vector<Batch>& batches, const std::string& strategy) {
    for (auto& b : batches)
        if (b.strategy == strategy) return &b;
    return nullptr;
}

std::string Cell(const Batch* b, const Batch& base) {
    if (!b) return std::string(34, ' ');
    char buf[64];
    std::snprintf(buf, sizeof buf, "%6.1f %% %+6.1f %13s", ClearRate(*b), ClearRate(*b) - ClearRate(base),
                  Grouped(MedianTotal(*b)).c_str());
    return buf;
}

}  // namespace

std::string ChoiceTable(const std::vector<Batch>& batches, const std::vector<Choice>& choices) {
    std::ostringstream out;
    if (batches.empty()) return "No strategy was played.\n";
    // The caller must put the base strategy first: the other names are looked up by extending its
    // name, and their rates are compared with its rate.
    const Batch& base = batches.front();
    // The best strategy played: the highest clear rate, but the base unless another beats it
    // by more than two standard errors of the difference (seed luck alone does not crown one).
    const Batch* best = &base;
    const double p = ClearRate(base) / 100, n = std::max<double>(1, static_cast<double>(base.runs.size()));
    // Two standard errors in points: the 2 under the root stands for the two batches compared, and
    // 200 is 2 times 100 percent. At p = 0.5 and 200 runs this is 200 * sqrt(0.0025) = 10 points.
    // The floor of 0.25 / n keeps the margin above zero when the base clears none or all of its
    // runs.
    const double noise = 200 * std::sqrt(2 * std::max(p * (1 - p), 0.25 / n) / n);
    for (auto& b : batches)
        if (ClearRate(b) > ClearRate(*best) && ClearRate(b) > ClearRate(base) + noise) best = &b;
    out << "What each choice is worth: " << base.runs.size() << " runs of every strategy\n";
    out << "  base " << base.strategy << ": " << Cell(&base, base) << "\n";
    char margin[80];
    std::snprintf(margin, sizeof margin, " (a strategy must beat the base by %.1f points to be best)", noise);
    out << "  best " << best->strategy << ": " << Cell(best, base) << (best == &base ? margin : "") << "\n\n";
    out << "  choice                   used  best uses     forced: clear  points        median"
           "     banned: clear  points        median\n";
    for (auto& c : choices) {
        // Null when that strategy was not played, or when the choice has no ban rule; Cell then
        // prints blanks.
        const Batch* forced = Find(batches, WithRule(base.strategy, c.forced));
        const Batch* banned = c.banned.empty() ? nullptr : Find(batches, WithRule(base.strategy, c.banned));
        double use = Use(base, c), bestUse = Use(*best, c);
        std::vector<std::string> why;
        if (forced && ClearRate(*forced) < ClearRate(base) - 10) why.push_back("forcing it costs more than 10 points");
        // Tests for exactly zero, so a tiny share that prints as 0.0 % does not mark the choice.
        if (bestUse == 0) why.push_back("the best never takes it");
        char head[80];
        std::snprintf(head, sizeof head, "  %-22s %5.1f %%  %6.1f %%  ", c.label.c_str(), use, bestUse);
        out << head << "      " << Cell(forced, base) << "      " << Cell(banned, base);
        if (!why.empty()) {
            out << "  DOMINATED:";
            for (size_t i = 0; i < why.size(); ++i) out << (i ? "; " : " ") << why[i];
        }
        out << "\n";
    }
    out << "\n  used: the share of its kind's days the base gives a choice; points: clear rate against the base\n";
    return out.str();
}

// ---- The chart

namespace {

// Svg::Text sends its text through here, because a title with a strategy name in it could hold
// characters that break the markup.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Just enough SVG for a line chart.
class Svg {
public:
    // Opens the document and paints the white background first. SVG draws later elements over
    // earlier ones, so the order of calls decides what lies on top. Finish adds the closing tag
    // and must come once, after the last shape.
    Svg(int w, int h) {
        out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
             << "\" viewBox=\"0 0 " << w << " " << h << "\" font-family=\"sans-serif\">\n";
        Rect(0, 0, w, h, "#ffffff");
    }
    void Rect(double x, double y, double w, double h, const std::string& fill) {
        out_ << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(w) << "\" height=\"" << Num(h)
             << "\" fill=\"" << fill << "\"/>\n";
    }
    void Line(double x1, double y1, double x2, double y2, const std::string& stroke, double width = 1,
              const std::string& dash = "") {
        out_ << "<line x1=\"" << Num(x1) << "\" y1=\"" << Num(y1) << "\" x2=\"" << Num(x2) << "\" y2=\"" << Num(y2)
             << "\" stroke=\"" << stroke << "\" stroke-width=\"" << Num(width) << "\"";
        if (!dash.empty()) out_ << " stroke-dasharray=\"" << dash << "\"";
        out_ << "/>\n";
    }
    void Polyline(const std::vector<std::pair<double, double>>& pts, const std::string& stroke, double width,
                  double opacity) {
        if (pts.empty()) return;
        out_ << "<polyline fill=\"none\" stroke=\"" << stroke << "\" stroke-width=\"" << Num(width)
             << "\" stroke-opacity=\"" << Num(opacity) << "\" stroke-linejoin=\"round\" points=\"";
        for (auto& [x, y] : pts) out_ << Num(x) << "," << Num(y) << " ";
        out_ << "\"/>\n";
    }
    void Circle(double x, double y, double r, const std::string& fill) {
        out_ << "<circle cx=\"" << Num(x) << "\" cy=\"" << Num(y) << "\" r=\"" << Num(r) << "\" fill=\"" << fill
             << "\"/>\n";
    }
    void Text(double x, double y, const std::string& text, int size, const std::string& anchor = "start",
              const std::string& fill = "#333333", int rotate = 0) {
        out_ << "<text x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" font-size=\"" << size << "\" text-anchor=\""
             << anchor << "\" fill=\"" << fill << "\"";
        if (rotate) out_ << " transform=\"rotate(" << rotate << " " << Num(x) << " " << Num(y) << ")\"";
        out_ << ">" << Escape(text) << "</text>\n";
    }
    std::string Finish() {
        out_ << "</svg>\n";
        return out_.str();
    }

private:
    std::ostringstream out_;
};

std::string PowerLabel(int exp) {
    static const char* const kUnits[] = {"", "K", "M", "G", "T"};
    // Three powers of ten make one unit: 5 gives group 1 and "100K", 7 gives group 2 and "10M".
    // Past T the group stays at 4 and the zeros grow, so 16 gives "10000T".
    int group = std::min(exp / 3, 4);
    std::string lead = "1" + std::string(static_cast<size_t>(exp - 3 * group), '0');
    return lead + kUnits[group];
}

}  // namespace

std::string ChartSvg(const std::vector<Autoplay::RunRecord>& runs, const std::vector<Goal>& goals,
                     const std::string& title) {
    const int W = 900, H = 560;
    const double left = 70, right = 20, top = 50, bottom = 60;
    const double pw = W - left - right, ph = H - top - bottom;
    // The first and last goals supply the starting bounds, which takes the chain to be in rising
    // order. Without goals, a last day of 1 keeps X from dividing by zero when no run has daily
    // totals either.
    int lastDay = goals.empty() ? 1 : goals.back().day;
    double maxValue = goals.empty() ? 10 : static_cast<double>(goals.back().target);
    double minValue = goals.empty() ? 1 : static_cast<double>(goals.front().target);
    for (auto& r : runs) {
        lastDay = std::max(lastDay, r.startDay + static_cast<int>(r.daily.size()));
        for (int64_t v : r.daily) {
            maxValue = std::max(maxValue, static_cast<double>(v));
            minValue = std::min(minValue, static_cast<double>(std::max<int64_t>(1, v)));
        }
    }
    // From the decade of the smallest total (0 sits at the bottom) to that of the largest.
    int lowExp = std::max(0, static_cast<int>(std::floor(std::log10(std::max(1.0, minValue)))));
    // A smallest value of 250 starts the axis at 2 (100), and a largest of 3,400,000 ends it at 7
    // (10M). The top stays at least one decade above the bottom because Y divides by the
    // difference.
    int topExp = std::max(lowExp + 1, static_cast<int>(std::ceil(std::log10(std::max(10.0, maxValue)))));
    auto X = [&](double day) { return left + pw * day / lastDay; };
    // Pixels grow downwards, so a higher value gets a smaller y. On an axis from 2 to 7, 10,000
    // has the logarithm 4, which is 0.4 of the way up, and lands at 50 + 450 * 0.6 = 320. Values
    // below 1 are raised to 1 since zero has no logarithm.
    auto Y = [&](double value) {
        double e = std::clamp(std::log10(std::max(1.0, value)), double(lowExp), double(topExp));
        return top + ph * (1 - (e - lowExp) / (topExp - lowExp));
    };

    Svg svg(W, H);
    svg.Text(W / 2.0, 28, title, 17, "middle", "#222222");
    // Grid: a line at every power of ten, and at every goal day.
    for (int e = lowExp; e <= topExp; ++e) {
        double y = Y(std::pow(10.0, e));
        svg.Line(left, y, left + pw, y, "#e2e2e2");
        svg.Text(left - 8, y + 4, PowerLabel(e), 12, "end");
    }
    for (auto& g : goals) {
        svg.Line(X(g.day), top, X(g.day), top + ph, "#e2e2e2");
        svg.Text(X(g.day), top + ph + 18, std::to_string(g.day), 12, "middle");
    }
    svg.Line(left, top + ph, left + pw, top + ph, "#888888");
    svg.Line(left, top, left, top + ph, "#888888");
    svg.Text(left + pw / 2, H - 14, "day", 13, "middle");
    svg.Text(18, top + ph / 2, "subscribers", 13, "middle", "#333333", -90);

    // The runs: the days each one lived, greener when it cleared.
    for (auto& r : runs) {
        std::vector<std::pair<double, double>> pts;
        for (size_t i = 0; i < r.daily.size(); ++i)
            pts.emplace_back(X(r.startDay + static_cast<double>(i) + 1), Y(static_cast<double>(r.daily[i])));
        svg.Polyline(pts, r.clear ? "#1b9e77" : "#d95f02", 1.5, 0.65);
        if (!r.clear && !pts.empty()) svg.Circle(pts.back().first, pts.back().second, 2.5, "#d95f02");
    }
    // The goal chain: each target as a step the runs must be above on its day.
    double prevDay = 0;
    // Each target is drawn level from the previous goal's day to its own, beginning at day 0.
    // Drawn after the runs, the steps lie on top of them.
    for (auto& g : goals) {
        double y = Y(static_cast<double>(g.target));
        svg.Line(X(prevDay), y, X(g.day), y, "#444444", 1.2, "5,4");
        svg.Circle(X(g.day), y, 4, "#444444");
        prevDay = g.day;
    }
    // Legend
    double lx = left + 14, ly = top + 16;
    svg.Line(lx, ly, lx + 24, ly, "#1b9e77", 2);
    svg.Text(lx + 30, ly + 4, "final clear", 12);
    svg.Line(lx, ly + 18, lx + 24, ly + 18, "#d95f02", 2);
    svg.Text(lx + 30, ly + 22, "game over", 12);
    svg.Line(lx, ly + 36, lx + 24, ly + 36, "#444444", 1.2, "5,4");
    svg.Text(lx + 30, ly + 40, "goal target", 12);
    return svg.Finish();
}

}  // namespace sim
