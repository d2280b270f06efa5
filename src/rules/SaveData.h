#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The whole state of a run and the player's three settings, for the whole process.
class SaveData {
public:
    static inline int32_t param_CHA = 0;
    static inline int32_t param_ACT = 0;
    static inline int32_t param_OBS = 0;
    static inline int32_t param_TEC = 0;
    static inline int32_t param_RES = 0;
    static inline int32_t param_INT = 0;
    static inline int32_t power = 100;
    static inline int64_t enrollment = 0;
    static inline int32_t day = 0;
    static inline int32_t bgm = 3;
    static inline int32_t se = 3;
    static inline int32_t language = -1;
    // Quick days (0 off, 1 on): taps also end the waits that only show something happen.
    static inline int32_t quick = 0;
    static inline std::vector<int32_t> games;
    static inline std::vector<int64_t> addHistory;
    static inline std::vector<int32_t> dayHistory;
    static inline std::vector<int32_t> gameHistory;

    static void Load();
    static void Save();
    static void LoadOption();
    static void SaveOption();
    static void DeleteSave();
    static void UpdateAll();

    // The goal chain, derived from `day` and the parameters at every call.
    static int32_t goalCnt();
    static int32_t goalDay();
    static int64_t goalVal();
    static int32_t lastDay();

    // The ability by index 0..5 (CHA, ACT, OBS, TEC, RES, INT).
    static int32_t& Ability(int index);

    // Back to the values at process start (tests).
    static void ResetForTests();
    // The state in memory as JSON, one member per store key.
    static std::string ToJson();
};
