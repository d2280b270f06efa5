/*
 * Keeps one shared language code, which Init sets up when systemLanguage is first asked.
 */
#pragma once
#include "platform/SceneObject.h"

// The language of the texts: 22 Japanese, 10 English.
class LocalizeManager : public BehaviourOf<LocalizeManager> {
public:
    static void Init();
    static int systemLanguage();
    // Leaves isLoad alone, so a first Init that runs later may replace this code.
    static void SetSystemLanguage(int code);
    static bool IsEnglish() { return systemLanguage() == 10; }
    static bool IsJapanese() { return systemLanguage() == 22; }

    static inline int systemLanguage_ = 22;
    static inline bool isLoad = false;
    static void ResetForTests();
};
