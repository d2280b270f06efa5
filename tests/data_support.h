#pragma once
// Helpers shared by the data-layer tests: tables served from strings, the
// statics those tables and texts read put back to their start values, and a
// recorder of the log's error lines.
#include <string>
#include <string_view>
#include <vector>

#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/DataParam.h"
#include "data/LocalizeManager.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "rules/ActResultManager.h"
#include "rules/ActStreamManager.h"
#include "rules/MainManager.h"
#include "presentation/GameEntry.h"
#include "rules/SaveData.h"

namespace datatest {

inline void ResetState() {
    Resources::ClearOverrides();
    ResetProcessState();
}

// Serves the tables from these texts (an empty text leaves the shipped file).
inline void UseTables(const std::string& param, const std::string& msg = "", const std::string& games = "") {
    if (!param.empty()) Resources::Override("CSV/param", param);
    if (!msg.empty()) Resources::Override("CSV/msg", msg);
    if (!games.empty()) Resources::Override("CSV/GameTitle", games);
    DataParam::ResetForTests();
    DataMes::ResetForTests();
    DataGames::ResetForTests();
}

// The language code, decided already (the device is not asked).
inline void UseLanguage(int code) {
    LocalizeManager::isLoad = true;
    LocalizeManager::SetSystemLanguage(code);
}

// The error lines written to the log while it lives.
struct ErrorLog {
    std::vector<std::string> lines;
    int sink;
    ErrorLog() {
        sink = Log::AddSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Error) lines.emplace_back(line);
        });
    }
    ~ErrorLog() { Log::RemoveSink(sink); }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;
};

}  // namespace datatest
