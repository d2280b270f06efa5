/*
 * Finds game content by name under one root folder, which is looked up on first use unless SetRoot
 * gave it. LoadText asks the forgotten names first, then the overrides, and only then the disk,
 * throwing when nothing answers. Audio and sprite look-ups go straight to the disk and give an
 * empty path on a miss. All of it rests on unguarded file-level state.
 */
#include "platform/Resources.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {
fs::path gRoot;
unsigned gRootGeneration = 0;
std::map<std::string, std::string> gOverrides;
std::set<std::string> gForgotten;

// An empty file is a success with empty text; ok tells it apart from one that did not open.
std::string Slurp(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // A UTF-8 byte-order mark is not part of the text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}
}  // namespace

void Resources::SetRoot(fs::path root) {
    gRoot = std::move(root);
    // Counted even when the new root equals the old one; the default found lazily in Root() is not
    // counted.
    ++gRootGeneration;
}

unsigned Resources::RootGeneration() { return gRootGeneration; }

const fs::path& Resources::Root() {
    if (gRoot.empty()) gRoot = FindDefaultRoot();
    return gRoot;
}

fs::path Resources::FindDefaultRoot() {
    std::error_code ec;
    // The link is Linux's path to the running program; where it cannot be resolved, the error code
    // leads to the built-in source path instead of an exception.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec) {
        // Installed: the content lies in the data folder beside the program's folder.
        fs::path installed = exe.parent_path() / STREAMER_CONTENT_FROM_PROGRAM;
        // A CSV folder inside is what marks a folder as the content.
        if (fs::is_directory(installed / "CSV", ec)) return installed.lexically_normal();
        // In a build folder: the source tree's content above it.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (fs::is_directory(dir / "content" / "CSV", ec)) return dir / "content";
    }
    return STREAMER_SOURCE_CONTENT;
}

std::string Resources::DisplayPath(const std::string& path) {
    fs::path full = Root() / (path + ".csv");
    std::error_code ec;
    fs::path rel = fs::relative(full, fs::current_path(ec), ec);
    // A path that would climb out of the working folder is shown in full: from /a/b, content in
    // /a/content would start with "..".
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) return rel.string();
    return full.string();
}

std::string Resources::LoadText(const std::string& path) {
    if (gForgotten.count(path)) throw ResourceError("missing resource \"" + path + "\"");
    if (auto it = gOverrides.find(path); it != gOverrides.end()) return it->second;
    // The order is the precedence: "CSV/msg" tries msg.csv, msg.txt, msg.json, then the bare name,
    // which lets a caller give the extension itself. A file that does not open is passed over for
    // the next.
    for (const char* ext : {".csv", ".txt", ".json", ""}) {
        fs::path p = Root() / (path + ext);
        if (fs::is_regular_file(p)) {
            bool ok = false;
            std::string text = Slurp(p, ok);
            if (ok) return text;
        }
    }
    throw ResourceError("missing resource \"" + path + "\" (looked for " + (Root() / path).string() + ".csv)");
}

fs::path Resources::FindAudio(const std::string& name) {
    // An .ogg wins over a .wav of the same name.
    for (const char* ext : {".ogg", ".wav"}) {
        fs::path p = Root() / "sound" / (name + ext);
        if (fs::is_regular_file(p)) return p;
    }
    return {};
}

fs::path Resources::FindSprite(const std::string& id) {
    for (const char* ext : {".svg", ".png"}) {
        fs::path p = Root() / "sprites" / (id + ext);
        if (fs::is_regular_file(p)) return p;
    }
    return {};
}

void Resources::Override(const std::string& path, std::string text) {
    // Override and Forget each undo the other, so a path is never in both collections and the last
    // call decides.
    gForgotten.erase(path);
    gOverrides[path] = std::move(text);
}
void Resources::ClearOverrides() {
    gOverrides.clear();
    gForgotten.clear();
}
void Resources::Forget(const std::string& path) {
    gOverrides.erase(path);
    gForgotten.insert(path);
}
