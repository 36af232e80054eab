// Host options and the host's side of the console loop: signals, frame counting, the reset key.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct HostOptions {
  std::string discDir;            // the folder that plays the disc
  int64_t frames = -1;            // headless frame budget; -1 = run until reset
  bool headless = false;          // no window (also when there is no display)
  std::string screenshot;         // PNG of the last presented frame; empty = none
  bool logReports = false;        // route the engine's memory reports to stderr
  int64_t frameStepUsec = 33333;  // deterministic clock: time per presented frame
  bool realClock = false;         // take time from the host's steady clock instead
  std::string hostDir = "host";   // the only folder script file access reaches
  std::string discFaults;         // a control file of injected disc faults; empty = none
  std::string input;              // a scripted input file replacing live pads; empty = none
  std::string cardDir = "card";   // the folder of the memory-card images
  std::string cardFaults;         // a control file of injected card faults; empty = none
  std::string audioOut;           // a WAV file the mixed audio goes to; empty = none
};

HostOptions& HostOptionsGet();

enum HostParseResult_ { HOST_PARSE_RUN = 0, HOST_PARSE_EXIT = 1, HOST_PARSE_ERROR = 2 };
// Parse the host options in front of the console-style start; --help prints the list to out,
// mistakes go to stderr.
HostParseResult_ HostOptionsParse(int argc, char** argv, FILE* out);
// What the given options name must be usable (folders that exist, a screenshot folder that takes
// files, a fault file without bad lines); false after saying on stderr which option and why.
bool HostOptionsCheck();

// How a host run ends. OSResetSystem and the end of main both exit with HostExitStatusGet().
enum HostExitStatus_ {
  HOST_EXIT_OK = 0,      // the game or the user ended the run (shutdown, reset, signal, budget)
  HOST_EXIT_FAILED = 1,  // a failure the engine reported ended the run
  HOST_EXIT_USAGE = 2,   // a bad invocation, refused before the run
};
void HostRunFailedSet();
int HostExitStatusGet();
// Back to a run that has not failed and seen no signal (tests).
void HostExitStatusReset();

// A run with no window and no --frames is bounded like ./run.sh bounds a headless one.
constexpr int64_t kHostHeadlessFrames = 400;
// A window that could not open: one line saying so, then the headless defaults.
void HostWindowFallback(const char* why);

// SIGINT and SIGTERM press the reset button.
void HostSignalsInstall();
// Called once per presented frame: counts frames, samples the pads and presses reset when the
// budget is spent.
void HostFramePresented();
int64_t HostFramesPresented();
void HostFrameCountReset();
// True once --frames presents have been made.
bool HostFrameBudgetSpentChk();
// The present count when the first SIGINT or SIGTERM was seen; -1 before any.
int64_t HostSignalFrameGet();
