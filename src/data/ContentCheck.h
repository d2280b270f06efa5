#pragma once
#include <string>
#include <vector>

// Checks the tables; prints each problem as file:line: reason. Returns the count.
int CheckContent();

// One thing the four tables do not hold as the game needs it, as
// "content/CSV/param.csv:12: reason".
struct ContentProblem {
    std::string text;
    bool stopsPlay;  // the game cannot be played with it (otherwise it plays on, not as meant)
};

// Reads the tables the way the game does and lists their problems in the order found.
std::vector<ContentProblem> FindContentProblems();
