#pragma once
#include <optional>
#include <string>

#include "platform/RendererKind.h"

// The command line of streamer-days.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fast = false;
    bool debug = false;
    bool dumpState = false;
    bool dumpSave = false;
    bool checkContent = false;
    std::string dataDir;
    std::optional<uint64_t> seed;
    std::string lang;  // "ja", "en" or empty
    std::string logFile;
    long long frames = -1;
    std::string inputFile;
    std::string screenshot;
    std::string soundRecording;
    int width = 450, height = 800;
    RendererKind renderer = RendererKind::Auto;
    std::string autoplay;
    int runs = 1;
    int simulate = 0;
    std::string report;
    bool choices = false;
    std::string runSummary;  // hidden: a bot appends one JSON line per run (the --simulate workers)
    std::string contentDir;

    // Parses argv; on an error returns false and sets `error`.
    static bool Parse(int argc, char** argv, Options& out, std::string& error);
    static std::string Usage();
};
