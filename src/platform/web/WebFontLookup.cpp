#include "platform/sdl/FontLookup.h"

#include <filesystem>

// The page carries its own fonts: Noto Sans CJK JP, regular and bold, cut at
// build time to the characters of the game's texts.
bool FindJapaneseFonts(JapaneseFonts& out, std::string& error) {
    out.regular = {"/fonts/regular.otf", 0, false};
    out.bold = {"/fonts/bold.otf", 0, true};
    std::error_code ec;
    if (!std::filesystem::exists(out.regular.file, ec) || !std::filesystem::exists(out.bold.file, ec)) {
        error = "the page's fonts are missing (/fonts/regular.otf, /fonts/bold.otf)";
        return false;
    }
    return true;
}

void ReleaseFontLookup() {}
