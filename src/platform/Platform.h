#pragma once
#include <functional>
#include <string>

// Device services: the language, the version string, opening an address,
// and the screen the game is shown on.
class Platform {
public:
    // The device language in the numbering the game uses: 22 Japanese, 10 English, other values for others.
    static int DeviceLanguage();
    static void SetDeviceLanguage(int code);  // --lang and tests
    static int LanguageFromLocale(const std::string& locale);

    static std::string Version();

    // Opens an http or https address in the user's browser, without a shell.
    // Any other address is logged and refused. Returns whether it was opened.
    static bool OpenURL(const std::string& url);
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);  // backends and tests
    static bool IsWebAddress(const std::string& url);

    // Whether the sprites and texts that an opaque cover hides (a screen opening
    // under it) are made, so that it may open with no picture waiting for them.
    // Asking has the window make them over the next frames; with no window
    // (or a backend that draws nothing) they are always ready.
    static bool CoveredReady();
    static void SetCoveredReady(std::function<bool()> ready);  // backends

    // The screen in pixels and its density; the backends set these.
    static inline int screenWidth = 540;
    static inline int screenHeight = 960;
    static inline float dpi = 160;
};
