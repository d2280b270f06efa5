/*
 * Registers the four scene builders under the names the world knows them by, gives two JSON views
 * of the saved state, and puts the process's statics back to their first values. One view comes
 * from SaveData's memory and the other walks the key-value store, so the two can differ while
 * memory holds changes not yet stored. The reset runs the engine first, then the store if it is to
 * be emptied, then the game's own classes one by one; a new static with state needs its own line
 * there.
 */
#include <nlohmann/json.hpp>

#include "presentation/GameEntry.h"
#include "ads/AdMob.h"
#include "ads/NativeService.h"
#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/DataParam.h"
#include "data/LocalizeManager.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "presentation/CameraAspect.h"
#include "platform/World.h"
#include "presentation/Scenes.h"
#include "rules/GameSceneParts.h"
#include "rules/PrefsUtility.h"
#include "rules/RunState.h"
#include "rules/SaveData.h"

void RegisterGameScenes(bool debug) {
    World& w = World::main();
    w.RegisterScene("Boot", BuildBootScene);
    w.RegisterScene("Title", BuildTitleScene);
    w.RegisterScene("Problems", BuildProblemScene);
    w.RegisterScene("Game", [debug](World& world) { BuildGameScene(world, debug); });
}

std::string DumpStateJson() { return SaveData::ToJson(); }

std::string DumpSaveJson() {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& [key, value] : KeyValueStore::main().entries()) {
        // An entry is either a 32-bit number or a text; whatever is not a number is taken as a
        // text below.
        if (auto* i = std::get_if<int32_t>(&value)) {
            j[key] = *i;
            continue;
        }
        const std::string& text = std::get<std::string>(value);
        try {
            if (key == "addHistory")
                j[key] = PrefsUtility::Deserialize<std::vector<int64_t>>(text);
            else if (key == "games" || key == "dayHistory" || key == "gameHistory")
                j[key] = PrefsUtility::Deserialize<std::vector<int32_t>>(text);
            else
                j[key] = text;
        } catch (const std::exception& e) {
            // One list that fails to decode does not end the dump: its raw text and the reason
            // take the place of its value.
            j[key] = {{"unreadable", text}, {"reason", e.what()}};
        }
    }
    // Entries the store itself could not read have no text to show, so null stands there beside
    // the reason.
    for (auto& [key, why] : KeyValueStore::main().unreadable()) j[key] = {{"unreadable", nullptr}, {"reason", why}};
    // A damaged text that is not UTF-8 still shows, its bad bytes replaced.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void ResetProcessState(StoreOnReset store) {
    ResetEngine();
    if (store == StoreOnReset::Emptied) {
        KeyValueStore::main().Close();
        KeyValueStore::main().DeleteAll();
    }
    DataParam::ResetForTests();
    DataMes::ResetForTests();
    DataGames::ResetForTests();
    LocalizeManager::ResetForTests();
    SaveData::ResetForTests();
    ResetRunState();
    AdMob::ResetForTests();
    NativeServiceStatus::isAllowTracking.reset();
    NativeService::AttTcs.reset();
    CameraAspect::viewport = {0, 0, 1, 1};
}
