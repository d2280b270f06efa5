/*
 * Turns the command line into an Options record, or into an error that names the option at fault.
 * Parse works in two stages: a loop reads each argument into its field and checks its form and
 * range, then a few checks after the loop compare the fields with one another, so the order of
 * options on the command line does not matter. The first error ends the parse with false, leaving
 * the record partly filled. Nothing is printed or run here; Usage only returns its text.
 */
#include "app/Options.h"

#include <cstdlib>
#include <limits>

#include "app/Autoplay.h"

namespace {
constexpr long long kMaxLong = std::numeric_limits<long long>::max();
// Small enough that the casts of --runs and --simulate to int keep the value.
constexpr long long kMaxRuns = 1'000'000;
// A window side: the smallest that still shows the game, the largest SDL makes.
constexpr long long kMinSide = 100, kMaxSide = 16384;

// True only when the whole string is one number: stoll reports how far it read, so "12x" stops at
// 2 of 3 characters and is refused. It throws on empty text, on text without a number and on
// values beyond long long; the catch turns all of these into false.
bool ToInt(const std::string& s, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}
}  // namespace

// The defaults quoted in the text, such as 450x800 and auto, repeat the initial values in Options,
// so the two have to change together. A new option needs a field there, a branch in Parse and a
// line here.
std::string Options::Usage() {
    return "Usage: streamer-days [options]\n"
           "  --help               show this help\n"
           "  --version            print the version\n"
           "  --headless           run without a window or sound (input from --input or a bot)\n"
           "  --data-dir DIR       keep the save in DIR (default: $XDG_DATA_HOME/streamer-days)\n"
           "  --seed N             seed the random draws\n"
           "  --lang ja|en         the device language\n"
           "  --log FILE           write the debug log to FILE instead of stderr\n"
           "  --frames N           stop after N frames\n"
           "  --input FILE         play a script of taps, clicks and waits\n"
           "  --screenshot FILE    write a PNG of the picture after the last frame (window only)\n"
           "  --size WxH           window size in pixels (default 450x800)\n"
           "  --record-sound FILE  write the sound to FILE (raw 44.1 kHz stereo float) through SDL's disk driver\n"
           "  --renderer KIND      draw with auto (default), gpu or software\n"
           "  --dump-state         at exit, print the saved state in memory as JSON\n"
           "  --dump-save          print the stored save as JSON and exit\n"
           "  --check-content      check the tables in content/CSV and exit\n"
           "  --autoplay STRATEGY  a bot plays: random or steady; steady:KEY=VALUE,... bends its\n"
           "                       rules: holiday=play|sleep|best, shop=N, noshop=N (shop place\n"
           "                       0-3), study=N, nostudy=N (study kind 0-5), odds=P (percent),\n"
           "                       quick=on|off (quick days)\n"
           "  --runs N             with --autoplay: play N runs in a row\n"
           "  --fast               headless with a coarse frame time (bots and tests)\n"
           "  --simulate N         with --autoplay: play N seeded runs in parallel and report\n"
           "  --report FILE.svg    with --simulate: draw subscribers by day\n"
           "  --choices            with --simulate and steady: play every forced and banned\n"
           "                       choice too, and show what each is worth\n"
           "  --content DIR        use another content folder\n"
           "  --debug              show the debug buttons\n";
}

// Fields whose option is absent keep what the caller passed in, so defaults come from a fresh
// Options. A repeated option overwrites the earlier value, and --help does not end the parse: a
// bad argument after it still fails.
bool Options::Parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the loop does not read the value as an option. The
            // value is taken as it stands, even when it starts with dashes.
            out = argv[++i];
            return true;
        };
        // Every number is checked against its range here: a value that would wrap
        // further on is refused, naming the option.
        auto number = [&](long long& out, long long min, long long max) {
            std::string v;
            if (!value(v)) return false;
            // ToInt writes to out before the range is compared, so a refused number may already be
            // in the field.
            if (!ToInt(v, out) || out < min || out > max) {
                error = a + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                        ", not \"" + v + "\"";
                return false;
            }
            return true;
        };
        // Holds numbers whose field has another type until they pass the range check; --frames is
        // a long long already and is filled directly. Its range starts at 0, which keeps the
        // default of -1 distinct from any value given.
        long long n = 0;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--fast") o.fast = o.headless = true;
        else if (a == "--debug") o.debug = true;
        else if (a == "--dump-state") o.dumpState = true;
        else if (a == "--dump-save") o.dumpSave = true;
        else if (a == "--check-content") o.checkContent = true;
        else if (a == "--data-dir") { if (!value(o.dataDir)) return false; }
        else if (a == "--content") { if (!value(o.contentDir)) return false; }
        else if (a == "--log") { if (!value(o.logFile)) return false; }
        else if (a == "--input") { if (!value(o.inputFile)) return false; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return false; }
        else if (a == "--record-sound") { if (!value(o.soundRecording)) return false; }
        else if (a == "--choices") o.choices = true;
        else if (a == "--report") { if (!value(o.report)) return false; }
        else if (a == "--run-summary") { if (!value(o.runSummary)) return false; }
        else if (a == "--autoplay") { if (!value(o.autoplay)) return false; }
        else if (a == "--seed") { if (!number(n, 0, kMaxLong)) return false; o.seed = static_cast<uint64_t>(n); }
        else if (a == "--frames") { if (!number(o.frames, 0, kMaxLong)) return false; }
        else if (a == "--runs") { if (!number(n, 1, kMaxRuns)) return false; o.runs = static_cast<int>(n); }
        else if (a == "--simulate") { if (!number(n, 1, kMaxRuns)) return false; o.simulate = static_cast<int>(n); }
        else if (a == "--lang") {
            if (!value(o.lang)) return false;
            if (o.lang != "ja" && o.lang != "en") {
                error = "--lang takes ja or en, not \"" + o.lang + "\"";
                return false;
            }
        } else if (a == "--renderer") {
            std::string v;
            if (!value(v)) return false;
            if (!ParseRendererKind(v, o.renderer)) {
                error = "--renderer takes auto, gpu or software, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--size") {
            std::string v;
            if (!value(v)) return false;
            size_t x = v.find('x');
            long long w = 0, h = 0;
            // The test for a missing x comes first because the substr calls rely on a real
            // position. For "450x800" x is 3, giving "450" and "800"; "450x800x2" fails because
            // its second part, "800x2", is not wholly a number.
            if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < kMinSide ||
                h < kMinSide || w > kMaxSide || h > kMaxSide) {
                error = "--size takes WIDTHxHEIGHT, each from " + std::to_string(kMinSide) + " to " +
                        std::to_string(kMaxSide) + " pixels, such as 450x800, not \"" + v + "\"";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // This default never decides anything by itself: the --choices check below tests for an empty
    // autoplay before it looks at the strategy.
    Autoplay::Strategy strategy = Autoplay::Strategy::Steady;
    if (!o.autoplay.empty()) {
        Tactics tactics;
        // Parsed here so that a bad strategy or rule fails at once with its reason. The tactics
        // are dropped afterwards; the options keep only the text.
        if (!Autoplay::ParseStrategy(o.autoplay, strategy, tactics, error)) return false;
    }
    // A simulate of 0 means the option was not given, since its range starts at 1. "--simulate 5
    // --autoplay random --choices" is refused for its strategy.
    if (o.choices && (o.simulate == 0 || o.autoplay.empty() || strategy != Autoplay::Strategy::Steady)) {
        error = "--choices needs --simulate N --autoplay steady";
        return false;
    }
    // Also catches --fast, which sets headless as well.
    if (!o.soundRecording.empty() && o.headless) {
        error = "--record-sound needs the window (a headless run has no sound)";
        return false;
    }
    if (o.simulate > 0 && o.autoplay.empty()) {
        error = "--simulate needs --autoplay STRATEGY";
        return false;
    }
    if (!o.report.empty() && o.simulate == 0) {
        error = "--report needs --simulate N";
        return false;
    }
    if (!o.runSummary.empty() && o.autoplay.empty()) {
        error = "--run-summary needs --autoplay STRATEGY";
        return false;
    }
    return true;
}
