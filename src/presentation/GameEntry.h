#pragma once
#include <string>

// What the program asks of the game: its scenes, and the views of its saved state.
void RegisterGameScenes(bool debugButtons);
std::string DumpStateJson();  // the saved state as it stands in memory
std::string DumpSaveJson();   // the entries of the store, lists decoded
