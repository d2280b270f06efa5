/*
 * Runs the managers' own GameInit and Init first and zeroes the action, game and result fields
 * around them, so nothing carries over.
 */
#include "rules/RunState.h"

#include "rules/ActResultManager.h"
#include "rules/ActStreamManager.h"
#include "rules/MainManager.h"

void ResetRunState() {
    MainManager::GameInit();
    MainManager::actType = 0;
    MainManager::actactIndex = 0;
    ActStreamManager::selectGameID = 0;
    ActResultManager::Init();
    ActResultManager::isSuccess = false;
    ActResultManager::total_unit_pre = 0;
    ActResultManager::var_power = 0;
}
