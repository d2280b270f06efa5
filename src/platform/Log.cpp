#include "platform/Log.h"

#include <cstdio>
#include <map>

namespace {
struct LogState {
    FILE* file = nullptr;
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
}  // namespace

void Log::Write(std::string_view line) { Emit(Level::Info, line); }
void Log::Warning(std::string_view line) { Emit(Level::Warning, line); }
void Log::Error(std::string_view line) { Emit(Level::Error, line); }

bool Log::OpenFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    if (state().file) std::fclose(state().file);
    state().file = f;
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
        if (s.file) std::fflush(s.file);
    }
    // Copy so a sink may remove itself.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(level, line);
}
