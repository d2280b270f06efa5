/*
 * Asks fontconfig for a regular and a bold Japanese face, then looks for a pair of cut faces on
 * disk. The regular face decides success: without it the search ends with an error, while a
 * missing bold falls back to the regular file and missing cuts leave their fields untouched. File
 * names are copied into the result, so they outlive the fontconfig data they came from.
 */
#include "platform/sdl/FontLookup.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace {
// Matches a pattern and accepts the result only when it has the glyphs the
// game's Japanese text needs; fontconfig always answers with some font.
bool Match(const char* name, int weight, FontFace& out) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pat) return false;
    FcPatternAddInteger(pat, FC_WEIGHT, weight);
    // The weight must be in the pattern before these substitutions, since the defaults fill in
    // only what is still unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!m) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    int index = 0, gotWeight = FC_WEIGHT_REGULAR;
    // `file` and `chars` point into `m`, so they are used and copied before it is destroyed. `out`
    // is written only once both glyphs are found.
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(m, FC_CHARSET, 0, &chars) == FcResultMatch &&
        FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x65E5)) {  // あ 日
        if (FcPatternGetInteger(m, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        if (FcPatternGetInteger(m, FC_WEIGHT, 0, &gotWeight) != FcResultMatch) gotWeight = FC_WEIGHT_REGULAR;
        out.file = reinterpret_cast<const char*>(file);
        out.index = index;
        out.ownBold = gotWeight >= FC_WEIGHT_DEMIBOLD;
        ok = true;
    }
    FcPatternDestroy(m);
    return ok;
}

// The cut faces, made by tools/cut_window_fonts.py into the folder of the
// window's code: the build folder, or the installed program's library folder.
void FindCutFonts(JapaneseFonts& out) {
    Dl_info self{};
    // The address of a function in this code makes the loader name the binary that holds it,
    // whatever the working directory.
    if (!dladdr(reinterpret_cast<void*>(&FindJapaneseFonts), &self) || !self.dli_fname) return;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(self.dli_fname, ec).parent_path() / "fonts";
    const std::filesystem::path regular = dir / "regular.otf", bold = dir / "bold.otf";
    // `ec` is tested first because each exists() call overwrites it. Both cuts are taken or
    // neither.
    if (ec || !std::filesystem::exists(regular, ec) || !std::filesystem::exists(bold, ec)) return;
    out.cutRegular = {regular.string(), 0, false};
    out.cutBold = {bold.string(), 0, true};
}
}  // namespace

bool FindJapaneseFonts(JapaneseFonts& out, std::string& error) {
    if (!FcInit()) {
        error = "fontconfig could not be initialised, so no Japanese font can be found";
        return false;
    }
    const char* name = "Noto Sans CJK JP:lang=ja";
    if (!Match(name, FC_WEIGHT_REGULAR, out.regular)) {
        error = "no Japanese font was found (looked for \"Noto Sans CJK JP\" through fontconfig); "
                "install the Debian package fonts-noto-cjk";
        return false;
    }
    // A match may succeed with a lighter face, as when no bold is installed; `ownBold` tells, and
    // the regular face then replaces it.
    if (!Match(name, FC_WEIGHT_BOLD, out.bold) || !out.bold.ownBold) {
        out.bold = out.regular;
        out.bold.ownBold = false;
    }
    out.regular.ownBold = false;
    FindCutFonts(out);
    return true;
}

void ReleaseFontLookup() { FcFini(); }
