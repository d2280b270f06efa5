#pragma once
#include <string>

// What the program asks of the game: its scenes, and the views of its saved state.
void RegisterGameScenes(bool debugButtons);
std::string DumpStateJson();  // the saved state as it stands in memory
std::string DumpSaveJson();   // the entries of the store, lists decoded

// Every static of the engine and the game back at its first value, as in a new process:
// no objects, tweens or sequences, tables unread, the language undecided, the saved state
// and the run's state at their defaults, no adverts. The store is closed and emptied, or
// kept as it stands (a restart that reads the same save). What the process was started
// with stays: the content folder, the log's sinks, the random seed.
enum class StoreOnReset { Emptied, Kept };
void ResetProcessState(StoreOnReset store = StoreOnReset::Emptied);
