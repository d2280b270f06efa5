#pragma once

// The rules' state of the career under way that the save does not hold: the day's
// action and its outcome, and how the run ended. A new career starts from it.
void ResetRunState();
