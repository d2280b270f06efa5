/*
 * Answers device questions from file-level hooks and settings, which a backend or test can install
 * before the game asks. The language comes from a set code first, then the environment, and the
 * cover check from a callback. An address to open passes IsWebAddress before it reaches the
 * installed opener, and both refusal and a missing opener are logged and give false.
 */
#include "platform/Platform.h"

#include <cctype>
#include <cstdlib>

#include "platform/Log.h"

namespace {
int gDeviceLanguage = -1;  // -1: ask the environment
std::function<bool(const std::string&)> gOpener;
}  // namespace

int Platform::LanguageFromLocale(const std::string& locale) {
    std::string lang;
    // Takes the leading letters alone: "ja_JP.UTF-8" stops at the underscore and gives 22, while
    // an empty locale gives 42.
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lang == "ja") return 22;
    if (lang == "en") return 10;
    return 42;  // any other language
}

int Platform::DeviceLanguage() {
    if (gDeviceLanguage >= 0) return gDeviceLanguage;
    // The first variable that names a real locale decides; an unset, empty, "C" or "POSIX" one
    // passes the question to the next.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") return LanguageFromLocale(v);
    }
    return 10;
}

// A negative code hands the choice back to the environment.
void Platform::SetDeviceLanguage(int code) { gDeviceLanguage = code; }

std::string Platform::Version() { return STREAMER_VERSION; }

bool Platform::IsWebAddress(const std::string& url) {
    auto starts = [&](const char* p) {
        std::string s(p);
        if (url.size() <= s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

void Platform::SetUrlOpener(std::function<bool(const std::string&)> opener) { gOpener = std::move(opener); }

namespace {
std::function<bool()> gCoveredReady;
}  // namespace

// With no callback set, the answer is yes.
bool Platform::CoveredReady() { return !gCoveredReady || gCoveredReady(); }

void Platform::SetCoveredReady(std::function<bool()> ready) { gCoveredReady = std::move(ready); }

bool Platform::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    Log::Write("OpenURL " + url);
    if (gOpener) return gOpener(url);
    // Every program sets its backend's opener (SDL's, the page's, or none for headless runs).
    Log::Warning("no way to open " + url + " here");
    return false;
}
