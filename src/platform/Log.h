#pragma once
#include <functional>
#include <string>
#include <string_view>

// The debug log: one UTF-8 line per call, to stderr or a file. Tests add a sink
// to read the lines the game writes. A file gets its plain lines within a twentieth
// of a second (each frame asks FlushIfDue), warnings and errors at once.
class Log {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Write(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);

    static bool OpenFile(const std::string& path);
    static void SetQuiet(bool quiet);  // stop echoing to stderr (sinks still run)
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static int errorCount();
    // Writes out the file's lines held back once they have waited long enough.
    static void FlushIfDue();

private:
    static void Emit(Level level, std::string_view line);
};
