#pragma once

struct Options;

// --simulate N --autoplay S: plays N whole runs with seeds 1..N, each in a
// worker process of its own (this executable, headless and fast, with its own
// temporary save folder), at most one per core, and prints a report for the
// people who tune the tables (SimReport.h). --report FILE.svg also draws
// subscribers by day; --choices also plays every forced and banned choice of the
// steady bot and prints what each is worth.
// Returns the exit code: 0 when every run ended cleanly.
int RunSimulation(const Options& options);
