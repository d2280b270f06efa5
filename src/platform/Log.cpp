#include "platform/Log.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>

#if defined(__has_feature)
#define ADDRESS_SANITIZED_BY_CLANG __has_feature(address_sanitizer)
#else
#define ADDRESS_SANITIZED_BY_CLANG 0
#endif

namespace {
using Clock = std::chrono::steady_clock;
// A log file takes its lines in bursts (a headless career writes a thousand in a few
// tens of milliseconds): they are written out together, at most this long after the
// first of them, and at once for a warning, an error, a crash or the program's end.
constexpr auto kFlushEvery = std::chrono::milliseconds(50);

struct LogState {
    FILE* file = nullptr;
    bool unflushed = false;
    Clock::time_point flushedAt{};
    bool quiet = false;
    int nextId = 1;
    int errors = 0;
    std::map<int, Log::Sink> sinks;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
LogState& state() {
    static LogState s;
    return s;
}

void FlushFile(LogState& s) {
    std::fflush(s.file);
    s.unflushed = false;
    s.flushedAt = Clock::now();
}

// A crash leaves the lines logged before it in the file, then ends the program as the
// signal would have. (The sanitizers' builds keep their own report of a bad access.)
extern "C" void FlushAndDie(int sig) {
    if (FILE* f = state().file) std::fflush(f);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void FlushOnCrash() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::signal(SIGABRT, FlushAndDie);
#if !defined(__SANITIZE_ADDRESS__) && !ADDRESS_SANITIZED_BY_CLANG
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, FlushAndDie);
#endif
}
}  // namespace

void Log::Write(std::string_view line) { Emit(Level::Info, line); }
void Log::Warning(std::string_view line) { Emit(Level::Warning, line); }
void Log::Error(std::string_view line) { Emit(Level::Error, line); }

bool Log::OpenFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    if (state().file) std::fclose(state().file);
    std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
    state().file = f;
    state().unflushed = false;
    FlushOnCrash();
    return true;
}

void Log::SetQuiet(bool quiet) { state().quiet = quiet; }

int Log::AddSink(Sink sink) {
    int id = state().nextId++;
    state().sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) { state().sinks.erase(id); }
int Log::errorCount() { return state().errors; }

void Log::Emit(Level level, std::string_view line) {
    auto& s = state();
    if (level == Level::Error) ++s.errors;
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    FILE* out = s.file ? s.file : (s.quiet ? nullptr : stderr);
    if (out) {
        std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
        if (s.file) {
            s.unflushed = true;
            if (level != Level::Info) FlushFile(s);
            else FlushIfDue();
        }
    }
    // Copy so a sink may remove itself.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(level, line);
}

void Log::FlushIfDue() {
    auto& s = state();
    if (s.unflushed && Clock::now() - s.flushedAt >= kFlushEvery) FlushFile(s);
}
