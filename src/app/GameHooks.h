#pragma once
#include <string>

struct Options;

// What the program asks of the game: its scenes, and the views of its saved state.
void RegisterGameScenes(const Options& options);
std::string DumpStateJson();  // the saved state as it stands in memory
std::string DumpSaveJson();   // the entries of the store, lists decoded
// Checks the tables; prints each problem as file:line: reason. Returns the count.
int CheckContent();
