/*
 * Plays whole games in child processes of this same program, one for each pair of strategy and
 * seed, and prints what came of them. RunSimulation reads the goals, makes a temporary folder and
 * lists the strategies with the base first; RunWorkers starts the workers through Spawn, reaps
 * them and fills one batch per strategy in the order of that list. Workers hand back their results
 * through files, each in a folder of its own, and through their exit status. Folders of failed
 * workers stay on disk, and the exit code tells whether every run succeeded.
 */
#include "app/Simulate.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

#include "app/Options.h"
#include "app/SimReport.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

// ---- The workers

namespace {

struct Worker {
    size_t batch = 0;  // which strategy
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
    // argv points into the strings of `all`, so that vector must be complete before this loop and
    // stay unchanged until the exec. The strings are built before the fork, which leaves the child
    // only system calls to make.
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
        // Reached only when execv fails. _exit does not flush the output buffers copied from the
        // parent, and finish reports the code 127.
        _exit(127);
    }
    return pid;
}

class Progress {
public:
    explicit Progress(int total) : total_(total), tty_(isatty(STDERR_FILENO) != 0) {}
    void Update(int done, int failed) {
        int step = done * 10 / std::max(1, total_);
        // Without a terminal, a line appears only when another tenth is done and at the end: with
        // 50 runs, at 1, 5, 10 and so on up to 50.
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


// Plays seeds 1..seeds of every strategy, at most one worker per core, and gathers
// what they wrote; a worker that fails keeps its folder under `base` for a look.
std::vector<sim::Batch> RunWorkers(const Options& o, const std::string& exe, const fs::path& base,
                                   const std::vector<std::string>& strategies, int seeds) {
    std::vector<sim::Batch> batches(strategies.size());
    for (size_t b = 0; b < strategies.size(); ++b) batches[b].strategy = strategies[b];
    const int jobs = std::max(1u, std::thread::hardware_concurrency());
    const auto timeLimit = std::chrono::seconds(600);
    const int total = seeds * static_cast<int>(strategies.size());
    std::error_code ec;
    std::map<pid_t, Worker> running;
    Progress progress(total);
    int next = 0, done = 0, failed = 0;

    // Turns one ended worker into a record, a failure or both. The summary and the log must be
    // read before the folder is removed.
    auto finish = [&](const Worker& w, int status) {
        ++done;
        sim::Batch& batch = batches[w.batch];
        std::string line, error;
        {
            std::ifstream in(w.folder / "summary.jsonl");
            std::getline(in, line);
        }
        std::optional<Autoplay::RunRecord> rec;
        if (!line.empty()) rec = sim::ParseRun(line, error);
        std::string reason;
        // The order matters: an exit code means something only if no signal ended the worker, and
        // the summary is judged only once the code is 0.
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
            batch.failures.push_back({w.seed, reason, w.folder.string()});
            ++failed;
        } else {
            fs::remove_all(w.folder, ec);
        }
        // A record that reads is kept even when the run was marked as failed, so a seed with error
        // lines in its log counts in the statistics and is listed as a failure too.
        if (rec) batch.runs.push_back(*rec);
        progress.Update(done, failed);
    };

    while (next < total || !running.empty()) {
        while (next < total && static_cast<int>(running.size()) < jobs) {
            Worker w;
            // With 100 seeds, job 250 is strategy 2 with seed 51: all seeds of one strategy are
            // handed out before the next one begins.
            w.batch = static_cast<size_t>(next / seeds);
            w.seed = static_cast<uint64_t>(next % seeds) + 1;
            ++next;
            w.folder = base / ("run-" + std::to_string(w.batch) + "-seed-" + std::to_string(w.seed));
            fs::create_directories(w.folder, ec);
            std::vector<std::string> args{"--headless", "--fast", "--autoplay", strategies[w.batch],
                                          "--seed", std::to_string(w.seed), "--data-dir", w.folder.string(),
                                          "--run-summary", (w.folder / "summary.jsonl").string(),
                                          "--log", (w.folder / "game.log").string()};
            if (!o.contentDir.empty()) args.insert(args.end(), {"--content", o.contentDir});
            if (!o.lang.empty()) args.insert(args.end(), {"--lang", o.lang});
            w.started = std::chrono::steady_clock::now();
            pid_t pid = Spawn(exe, args, w.folder);
            if (pid < 0) {
                ++done;
                ++failed;
                batches[w.batch].failures.push_back({w.seed, "cannot start a worker", w.folder.string()});
                continue;
            }
            running.emplace(pid, std::move(w));
        }
        int status = 0;
        // WNOHANG returns at once, with 0 when no worker has ended. After reaping one, the loop
        // goes straight back to the top to fill the free slot; it sleeps only when there was
        // nothing to reap.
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
        // A killed worker stays in the map until waitpid reaps it, and finish then reports signal
        // 9. Its pid is not reused before that, so killing it again on the next pass reaches no
        // other process.
        for (auto& [p, w] : running)
            if (now - w.started > timeLimit) kill(p, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (auto& b : batches) {
        // Workers end in varying order; sorting by seed makes the chart's sample and the order of
        // the failures independent of timing.
        std::sort(b.runs.begin(), b.runs.end(), [](auto& x, auto& y) { return x.seed < y.seed; });
        std::sort(b.failures.begin(), b.failures.end(), [](auto& x, auto& y) { return x.seed < y.seed; });
    }
    return batches;
}

// The chart of a sample of 20 runs spread over the seeds; false when it cannot be written.
bool WriteChart(const std::string& file, const sim::Batch& b, const std::vector<sim::Goal>& goals) {
    std::vector<Autoplay::RunRecord> sample;
    size_t want = std::min<size_t>(20, b.runs.size());
    // Spreads the picks evenly: of 50 runs it takes indices 0, 2, 5, 7 and on to 47. With no runs,
    // want is 0 and the loop does not divide by it.
    for (size_t i = 0; i < want; ++i) sample.push_back(b.runs[i * b.runs.size() / want]);
    std::string title = "Subscribers by day: " + std::to_string(sample.size()) + " of " +
                        std::to_string(b.runs.size()) + " runs of the " + b.strategy + " bot (log scale)";
    std::ofstream svg(file);
    svg << sim::ChartSvg(sample, goals, title);
    return static_cast<bool>(svg);
}

}  // namespace

int RunSimulation(const Options& o) {
    // Has to come before sim::Goals, so that the goals are read from the same content the workers
    // are given.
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
    // mkdtemp replaces the X's inside the string itself, so `pattern` holds the real folder name
    // only after this call.
    if (!mkdtemp(pattern.data())) {
        std::cerr << "streamer-days: cannot make a temporary folder in " << fs::temp_directory_path() << "\n";
        return 2;
    }
    const fs::path base = pattern;

    // The base goes first, as ChoiceTable and the reference to the front batch below need. With
    // the choices on, 2 holidays and 10 forced and banned pairs bring the list to 23 strategies.
    std::vector<std::string> strategies{o.autoplay};
    const std::vector<sim::Choice> choices = o.choices ? sim::Choices() : std::vector<sim::Choice>{};
    for (auto& c : choices) {
        strategies.push_back(sim::WithRule(o.autoplay, c.forced));
        if (!c.banned.empty()) strategies.push_back(sim::WithRule(o.autoplay, c.banned));
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<sim::Batch> batches = RunWorkers(o, exe, base, strategies, o.simulate);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const sim::Batch& main = batches.front();
    std::cout << sim::Report(main.runs, main.failures, o.autoplay, goals);
    if (o.choices) std::cout << "\n" << sim::ChoiceTable(batches, choices);
    size_t runs = 0, failures = 0;
    for (auto& b : batches) {
        runs += b.runs.size();
        failures += b.failures.size();
        if (&b != &main && !b.failures.empty())
            std::cout << b.strategy << ": " << b.failures.size() << " failed runs, the first seed "
                      << b.failures.front().seed << ": " << b.failures.front().reason << "\n";
    }
    const int jobs = std::max(1u, std::thread::hardware_concurrency());
    const int played = o.simulate * static_cast<int>(strategies.size());
    char timing[200];
    // The time for a run is worker time, not elapsed time divided by runs: 100 runs on 8 workers
    // in 50 s give 50 * 8 / 100 = 4 s.
    std::snprintf(timing, sizeof timing, "Seeds 1 to %d of %zu strateg%s, %d workers, %.1f s (%.3f s a run)\n",
                  o.simulate, strategies.size(), strategies.size() == 1 ? "y" : "ies", jobs, seconds,
                  seconds * std::min(jobs, played) / std::max(1, played));
    std::cout << timing;

    if (!o.report.empty()) {
        if (!WriteChart(o.report, main, goals)) {
            std::cerr << "streamer-days: cannot write " << o.report << "\n";
            return 1;
        }
        std::cout << "Chart: " << o.report << "\n";
    }
    // One failure in any batch keeps the whole folder, since the report names the folders in it.
    // The result is 0 only when there are no failures and every planned run left a record.
    if (failures == 0) fs::remove_all(base, ec);
    return failures == 0 && static_cast<int>(runs) == played ? 0 : 1;
}
