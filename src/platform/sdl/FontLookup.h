#pragma once
#include <string>

// A font file found through fontconfig: the file and the face inside it
// (the Noto CJK fonts are .ttc collections of several faces).
struct FontFace {
    std::string file;
    int index = 0;
    bool ownBold = false;  // a real bold face (else the regular face, emboldened)
};

struct JapaneseFonts {
    FontFace regular, bold;
    // The same faces cut at build time to the characters of the game's texts,
    // when the build made them (an empty file otherwise): an open whole CJK face
    // holds megabytes, a cut one a tenth of that. A text with a character a cut
    // lacks is drawn from the whole face.
    FontFace cutRegular, cutBold;
};

// Finds a font that really covers Japanese (hiragana and kanji), regular and
// bold, and the game's cut of it (in "fonts" beside the window's code). False
// with `error` naming the Debian package to install when none exists.
bool FindJapaneseFonts(JapaneseFonts& out, std::string& error);

// Frees fontconfig's data once the fonts are open (the window closes).
void ReleaseFontLookup();
