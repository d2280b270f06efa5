#include "app/Simulate.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "app/Options.h"
#include "data/DataParam.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace sim {

std::vector<Goal> Goals() {
    std::vector<Goal> goals;
    int n = DataParam::Int(0);
    for (int k = 0; k < n; ++k) goals.push_back({DataParam::Int(21 + k), DataParam::Long(1 + k)});
    return goals;
}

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
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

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
    if (runs.empty()) {
        out << "No run finished.\n";
    } else {
        int clears = static_cast<int>(std::count_if(runs.begin(), runs.end(), [](auto& r) { return r.clear; }));
        out << "Final clear: " << clears << " of " << runs.size() << " runs (" << Percent(clears, n) << ")\n\n";

        out << "Where the runs end\n";
        out << "  goal  by day       target    runs    share\n";
        std::map<int, int> ended;
        for (auto& r : runs)
            if (!r.clear) ++ended[r.goal];
        for (size_t k = 0; k < goals.size(); ++k) {
            int c = ended.count(static_cast<int>(k) + 1) ? ended[static_cast<int>(k) + 1] : 0;
            out << "  " << Pad(std::to_string(k + 1), 4, true) << "  " << Pad(std::to_string(goals[k].day), 6, true)
                << "  " << Pad(Grouped(static_cast<double>(goals[k].target)), 11, true) << "  "
                << Pad(std::to_string(c), 6, true) << "  " << Percent(c, n) << "  "
                << std::string(static_cast<size_t>(std::lround(40.0 * c / n)), '#') << "\n";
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
    }
    out << "\nFailed runs: " << (failures.empty() ? "none" : std::to_string(failures.size())) << "\n";
    size_t shown = 0;
    for (auto& f : failures) {
        if (++shown > 10) {
            out << "  … and " << failures.size() - 10 << " more\n";
            break;
        }
        out << "  seed " << f.seed << ": " << f.reason << (f.folder.empty() ? "" : " (see " + f.folder + ")") << "\n";
    }
    return out.str();
}

// ---- The chart

namespace {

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
    int topExp = std::max(lowExp + 1, static_cast<int>(std::ceil(std::log10(std::max(10.0, maxValue)))));
    auto X = [&](double day) { return left + pw * day / lastDay; };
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

// ---- The workers

namespace {

struct Worker {
    uint64_t seed = 0;
    fs::path folder;
    std::chrono::steady_clock::time_point started;
};

// The last error line a worker logged, for the report.
std::string LastError(const fs::path& log) {
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        if (line.rfind("error: ", 0) == 0) last = line.substr(7);
    return last;
}

pid_t Spawn(const std::string& exe, const std::vector<std::string>& args, const fs::path& folder) {
    std::vector<char*> argv;
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string out = (folder / "stdout.txt").string(), err = (folder / "stderr.txt").string();
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o >= 0) dup2(o, STDOUT_FILENO);
        if (e >= 0) dup2(e, STDERR_FILENO);
        int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, STDIN_FILENO);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

class Progress {
public:
    explicit Progress(int total) : total_(total), tty_(isatty(STDERR_FILENO) != 0) {}
    void Update(int done, int failed) {
        int step = done * 10 / std::max(1, total_);
        if (!tty_ && step == lastStep_ && done != total_) return;
        lastStep_ = step;
        const int width = 40;
        int filled = done * width / std::max(1, total_);
        std::string bar(static_cast<size_t>(filled), '#');
        bar += std::string(static_cast<size_t>(width - filled), '.');
        std::fprintf(stderr, "%s[%s] %d/%d runs%s", tty_ ? "\r" : "", bar.c_str(), done, total_,
                     failed ? (", " + std::to_string(failed) + " failed").c_str() : "");
        if (!tty_ || done == total_) std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    int total_;
    bool tty_;
    int lastStep_ = -1;
};

}  // namespace

int RunSimulation(const Options& o) {
    if (!o.contentDir.empty()) Resources::SetRoot(o.contentDir);
    std::vector<sim::Goal> goals;
    try {
        goals = sim::Goals();
    } catch (const std::exception& e) {
        std::cerr << "streamer-days: " << e.what() << "\n";
        return 2;
    }
    std::error_code ec;
    std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec || exe.empty()) {
        std::cerr << "streamer-days: cannot find this program's own file to start the workers\n";
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "streamer-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "streamer-days: cannot make a temporary folder in " << fs::temp_directory_path() << "\n";
        return 2;
    }
    const fs::path base = pattern;
    const int jobs = std::max(1u, std::thread::hardware_concurrency());
    const auto start = std::chrono::steady_clock::now();
    const auto timeLimit = std::chrono::seconds(600);

    std::vector<Autoplay::RunRecord> runs;
    std::vector<sim::Failure> failures;
    std::map<pid_t, Worker> running;
    Progress progress(o.simulate);
    uint64_t next = 1;
    int done = 0;

    auto finish = [&](const Worker& w, int status) {
        ++done;
        std::string line, error;
        {
            std::ifstream in(w.folder / "summary.jsonl");
            std::getline(in, line);
        }
        std::optional<Autoplay::RunRecord> rec;
        if (!line.empty()) rec = sim::ParseRun(line, error);
        std::string reason;
        if (WIFSIGNALED(status))
            reason = "the worker was ended by signal " + std::to_string(WTERMSIG(status));
        else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            reason = "the worker exited with code " + std::to_string(WEXITSTATUS(status));
        else if (!rec)
            reason = line.empty() ? "the worker wrote no summary" : "its summary does not read: " + error;
        else if (rec->errors > 0)
            reason = std::to_string(rec->errors) + " error lines in the log";
        if (!reason.empty()) {
            std::string last = LastError(w.folder / "game.log");
            if (!last.empty()) reason += ": " + last;
            failures.push_back({w.seed, reason, w.folder.string()});
        } else {
            fs::remove_all(w.folder, ec);
        }
        if (rec) runs.push_back(*rec);
        progress.Update(done, static_cast<int>(failures.size()));
    };

    while (next <= static_cast<uint64_t>(o.simulate) || !running.empty()) {
        while (next <= static_cast<uint64_t>(o.simulate) && static_cast<int>(running.size()) < jobs) {
            Worker w;
            w.seed = next++;
            w.folder = base / ("seed-" + std::to_string(w.seed));
            fs::create_directories(w.folder, ec);
            std::vector<std::string> args{"--headless", "--fast", "--autoplay", o.autoplay,
                                          "--seed", std::to_string(w.seed), "--data-dir", w.folder.string(),
                                          "--run-summary", (w.folder / "summary.jsonl").string(),
                                          "--log", (w.folder / "game.log").string()};
            if (!o.contentDir.empty()) args.insert(args.end(), {"--content", o.contentDir});
            if (!o.lang.empty()) args.insert(args.end(), {"--lang", o.lang});
            w.started = std::chrono::steady_clock::now();
            pid_t pid = Spawn(exe, args, w.folder);
            if (pid < 0) {
                ++done;
                failures.push_back({w.seed, "cannot start a worker", w.folder.string()});
                continue;
            }
            running.emplace(pid, std::move(w));
        }
        int status = 0;
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            auto it = running.find(pid);
            if (it != running.end()) {
                Worker w = std::move(it->second);
                running.erase(it);
                finish(w, status);
            }
            continue;
        }
        // A worker past the time limit hangs: end it.
        auto now = std::chrono::steady_clock::now();
        for (auto& [p, w] : running)
            if (now - w.started > timeLimit) kill(p, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    std::sort(runs.begin(), runs.end(), [](auto& a, auto& b) { return a.seed < b.seed; });
    std::sort(failures.begin(), failures.end(), [](auto& a, auto& b) { return a.seed < b.seed; });
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << sim::Report(runs, failures, o.autoplay, goals);
    char timing[160];
    std::snprintf(timing, sizeof timing, "Seeds 1 to %d, %d workers, %.1f s (%.3f s a run)\n", o.simulate, jobs,
                  seconds, seconds * std::min(jobs, o.simulate) / std::max(1, o.simulate));
    std::cout << timing;

    if (!o.report.empty()) {
        // A sample of 20 runs spread over the seeds.
        std::vector<Autoplay::RunRecord> sample;
        size_t want = std::min<size_t>(20, runs.size());
        for (size_t i = 0; i < want; ++i) sample.push_back(runs[i * runs.size() / want]);
        std::string title = "Subscribers by day: " + std::to_string(sample.size()) + " of " +
                            std::to_string(runs.size()) + " runs of the " + o.autoplay + " bot (log scale)";
        std::ofstream svg(o.report);
        svg << sim::ChartSvg(sample, goals, title);
        if (!svg) {
            std::cerr << "streamer-days: cannot write " << o.report << "\n";
            return 1;
        }
        std::cout << "Chart: " << o.report << "\n";
    }
    if (failures.empty()) fs::remove_all(base, ec);
    return failures.empty() && static_cast<int>(runs.size()) == o.simulate ? 0 : 1;
}
