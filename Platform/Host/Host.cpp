// Host option parsing, signal handling and the headless frame budget.
#include "Platform/Host/Host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Platform/Os/Os.h"
#include "Platform/Os/OsTime.h"
#include "Platform/Pad/Pad.h"
#include "Platform/RtFs/RtFsHost.h"

namespace {

// Start-up calls HostOptionsParse, which writes gOptions and lists the given options in gGiven for
// HostOptionsCheck to test. During the run, HostFramePresented moves the count at each present and
// presses reset once the budget is spent. A signal presses reset from its handler and leaves a
// flag, which the next present turns into a frame number. The exit status stays apart from all
// this until OSResetSystem reads it.
HostOptions gOptions;
int64_t gFramesPresented = 0;
// Atomic because OnSignal sets it inside a signal handler while HostFramePresented reads it.
std::atomic<bool> gSignalCaught{false};
int64_t gSignalFrame = -1;  // the present count when the first signal was seen
int gExitStatus = HOST_EXIT_OK;

// A frame step beyond this would overflow the clock within a run.
constexpr int64_t kFrameStepMax = 1000000000;

// Accepts only text that is one whole decimal number within the range. On failure *out keeps its
// old value, so a bad option leaves the default in place.
bool ParseInt(const char* text, int64_t minimum, int64_t maximum, int64_t* out) {
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so a stale ERANGE would reject a good
  // number.
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  // No digits leave end at text; "12x" leaves it at the x. Both are refused, as is a number too
  // big for the type.
  if (end == text || *end != '\0' || errno == ERANGE || v < minimum || v > maximum) return false;
  *out = v;
  return true;
}

// ---- checks made before the run starts: the reason in *why

bool CheckFolder(const char* value, std::string* why) {
  struct stat st;
  if (stat(value, &st) != 0) {
    *why = "no such folder";
    return false;
  }
  if (!S_ISDIR(st.st_mode)) *why = "not a folder";
  return S_ISDIR(st.st_mode);
}

// The file may not exist yet; its folder must, and must take new files.
bool CheckWritableFile(const char* value, std::string* why) {
  std::string path = value;
  struct stat st;
  // A failed stat is no error here, since the file may be new; only an existing folder is refused.
  if (stat(value, &st) == 0 && S_ISDIR(st.st_mode)) {
    *why = "is a folder, not a file";
    return false;
  }
  size_t slash = path.find_last_of('/');
  // "shot.png" gives ".", "/shot.png" gives "/" and "out/shot.png" gives "out". Without the middle
  // case a file in the root would yield an empty folder name.
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *why = "its folder " + dir + " does not exist";
    return false;
  }
  // Creating a file takes write permission on the folder and search permission to reach names
  // inside it.
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    *why = "its folder " + dir + " is not writable";
    return false;
  }
  return true;
}

bool CheckFaultFile(const char* value, std::string* why) {
  return RtFsHostControlFileCheck(value, why);
}

// One row per option: its value's setter (false: a bad value) and what is checked before the
// run (null: nothing). A new option is one new row.
struct OptionDesc {
  const char* name;
  const char* arg;  // null for a flag
  const char* help;
  // Null marks the row that prints the list and ends parsing, as --help does.
  bool (*set)(HostOptions& o, const char* value);
  bool (*check)(const char* value, std::string* why);
};

// Setters for the common kinds of value.
template <std::string HostOptions::*field>
bool SetText(HostOptions& o, const char* value) {
  // The field is a template argument, so each use is a plain function whose address fits the
  // table.
  o.*field = value;
  return true;
}
template <bool HostOptions::*field>
bool SetFlag(HostOptions& o, const char*) {
  o.*field = true;
  return true;
}
// Negative values are refused, so the default -1 stays the only way to say "no budget". 0 is
// allowed and counts as spent from the start.
bool SetFrames(HostOptions& o, const char* value) {
  return ParseInt(value, 0, INT64_MAX, &o.frames);
}
bool SetFrameStep(HostOptions& o, const char* value) {
  return ParseInt(value, 1, kFrameStepMax, &o.frameStepUsec);
}

const OptionDesc kOptions[] = {
    {"--disc", "DIR", "folder that plays the disc (default: the sample disc's build folder)",
     SetText<&HostOptions::discDir>, CheckFolder},
    {"--frames", "N",
     "press reset after N presented frames, counting the 180 warm-up frames before member 1 loads "
     "(a headless run ends there)",
     SetFrames, nullptr},
    {"--headless", nullptr, "no window (the default when there is no display)",
     SetFlag<&HostOptions::headless>, nullptr},
    {"--screenshot", "FILE", "write the last presented frame as PNG", SetText<&HostOptions::screenshot>,
     CheckWritableFile},
    {"--log-reports", nullptr, "print the engine's memory reports to stderr",
     SetFlag<&HostOptions::logReports>, nullptr},
    {"--frame-step", "USEC",
     "deterministic clock: microseconds per presented frame (1 to 10^9, default 33333)", SetFrameStep,
     nullptr},
    {"--real-clock", nullptr, "take time from the host's steady clock instead of the deterministic one",
     SetFlag<&HostOptions::realClock>, nullptr},
    {"--host", "DIR", "the folder script file access is confined to (default: host)",
     SetText<&HostOptions::hostDir>, CheckFolder},
    {"--disc-faults", "FILE",
     "control file of injected disc faults, re-read when it changes: lines 'status N' (1-7; held while "
     "the line is there), 'status N PRESENTS' (held for that many presented frames), 'error N' (2-8: "
     "every read meets error N); '#' starts a comment",
     SetText<&HostOptions::discFaults>, CheckFaultFile},
    {"--input", "FILE",
     "scripted pad input replacing live input: lines 'FRAME PAD BUTTONS [X Y SUBX SUBY [TRIGL TRIGR]]'\n"
     "                         from present FRAME on; PAD 1-4; BUTTONS none, names joined by + (a+start;\n"
     "                         dpad_l dpad_r dpad_u dpad_d a b x y z l r start), a mask (0x1600),\n"
     "                         unplugged, notready or error; sticks -128..127, triggers 0..255; # comments",
     SetText<&HostOptions::input>, nullptr},
    {"--card", "DIR",
     "folder of the memory cards slot0.card and slot1.card (default: card, made when needed)",
     SetText<&HostOptions::cardDir>, nullptr},
    {"--card-faults", "FILE",
     "control file of injected card faults, applied once per change: lines 'pull|insert|sound|broken|"
     "encoding|device|clear SLOT', 'full|dirfull SLOT 0|1', 'busy SLOT CALLS', 'ioerror SLOT NTH', "
     "'cutpull|cutpower SLOT SECTORS' (a power cut ends the run)",
     SetText<&HostOptions::cardFaults>, nullptr},
    {"--audio-out", "FILE", "write the mixed audio as a 16-bit 32000-Hz stereo WAV file",
     SetText<&HostOptions::audioOut>, CheckWritableFile},
    {"--help", nullptr, "list these options", nullptr, nullptr},
};

// The options given with their values, for the checks made before the run.
std::vector<std::pair<const OptionDesc*, std::string>> gGiven;

void PrintHelp(FILE* out) {
  std::fprintf(out, "usage: game [options]\n");
  for (const OptionDesc& o : kOptions) {
    char left[40];
    std::snprintf(left, sizeof left, "%s%s%s", o.name, o.arg ? " " : "", o.arg ? o.arg : "");
    // Two spaces, a 22-wide name and one space put the help text at column 25, where the continued
    // lines of --input are indented to.
    std::fprintf(out, "  %-22s %s\n", left, o.help);
  }
  std::fprintf(
      out,
      "exit status: 0 when the game or the user ended the run (its own shutdown, reset, a signal, the\n"
      "frame budget), 1 when a failure ended it, 2 for a bad invocation\n");
}

// Names must match exactly, so "--frames=5" is unknown. The returned row lives as long as the
// program, which lets gGiven keep the pointer.
const OptionDesc* Find(const char* name) {
  for (const OptionDesc& o : kOptions) {
    if (std::strcmp(o.name, name) == 0) return &o;
  }
  return nullptr;
}

// The first signal presses reset, which the game carries out at its next present; a second one
// ends a run that presents no more (a script caught in a loop) the way the signal normally would.
void OnSignal(int signal) {
  // The exchange sets the flag and tells whether it was already set, in one step. SIGINT followed
  // by SIGTERM counts as a second signal too.
  if (gSignalCaught.exchange(true)) {
    // The default action must be back before the raise, or this handler would be entered again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  // The reset callback, if one is set, runs inside this call and so inside the signal handler.
  OSHostResetButtonSet(1);
}

}  // namespace

HostOptions& HostOptionsGet() {
  return gOptions;
}

// Values go into gOptions as they are read, so an error leaves the earlier ones applied. A
// repeated option keeps its last value, but every value given is checked later.
HostParseResult_ HostOptionsParse(int argc, char** argv, FILE* out) {
  gGiven.clear();
  for (int i = 1; i < argc; ++i) {
    const OptionDesc* o = Find(argv[i]);
    if (o == nullptr) {
      std::fprintf(stderr, "game: unknown option '%s' (try --help)\n", argv[i]);
      return HOST_PARSE_ERROR;
    }
    if (o->set == nullptr) {
      PrintHelp(out);
      return HOST_PARSE_EXIT;
    }
    const char* value = "";
    if (o->arg != nullptr) {
      // An option in the value's place means the value was left out.
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
        std::fprintf(stderr, "game: option '%s' needs a value %s\n", o->name, o->arg);
        return HOST_PARSE_ERROR;
      }
      // Steps past the value so the loop does not read it as an option. "-5" gets this far, as
      // only "--" is refused above, and then fails in the number setters.
      value = argv[++i];
    }
    if (!o->set(gOptions, value)) {
      std::fprintf(stderr, "game: bad value '%s' for %s %s\n", value, o->name, o->arg);
      return HOST_PARSE_ERROR;
    }
    gGiven.emplace_back(o, value);
  }
  // Either variable is enough to count as a display. This can only turn headless on, never undo
  // --headless.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    gOptions.headless = true;
  }
  return HOST_PARSE_RUN;
}

// Goes through the options in the order given and stops at the first failure. Defaults are not
// checked, because only given options are in gGiven.
bool HostOptionsCheck() {
  for (const auto& [o, value] : gGiven) {
    std::string why;
    if (o->check != nullptr && !o->check(value.c_str(), &why)) {
      std::fprintf(stderr, "game: %s %s: %s\n", o->name, value.c_str(), why.c_str());
      return false;
    }
  }
  return true;
}

void HostSignalsInstall() {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

// The count rises first, so the signal frame and the budget test both include the present being
// reported.
void HostFramePresented() {
  ++gFramesPresented;
  OSHostTimeFramePresented();  // the deterministic clock advances one step per presented frame
  PADHostSample();
  // Written here rather than in the handler, so a plain integer will do. A signal that arrives
  // after present 120 is recorded as 121.
  if (gSignalFrame < 0 && gSignalCaught.load()) gSignalFrame = gFramesPresented;
  // With --frames 3 the third present presses reset, and each later one presses again while the
  // run goes on.
  if (gOptions.frames >= 0 && gFramesPresented >= gOptions.frames) OSHostResetButtonSet(1);
}

int64_t HostFramesPresented() {
  return gFramesPresented;
}

void HostFrameCountReset() {
  gFramesPresented = 0;
}

bool HostFrameBudgetSpentChk() {
  return gOptions.frames >= 0 && gFramesPresented >= gOptions.frames;
}

int64_t HostSignalFrameGet() {
  return gSignalFrame;
}

// A budget from --frames is kept, even 0; otherwise the run gets 400 frames, since nobody can
// close a window that never opened.
void HostWindowFallback(const char* why) {
  gOptions.headless = true;
  if (gOptions.frames >= 0) {
    std::fprintf(stderr, "game: no window (%s); running headless\n", why);
    return;
  }
  gOptions.frames = kHostHeadlessFrames;
  std::fprintf(stderr, "game: no window (%s); running headless for %lld frames\n", why,
               static_cast<long long>(kHostHeadlessFrames));
}

void HostRunFailedSet() {
  gExitStatus = HOST_EXIT_FAILED;
}

int HostExitStatusGet() {
  return gExitStatus;
}

// Clearing the flag makes the next signal count as a first one again. The frame count is left
// alone; HostFrameCountReset clears that.
void HostExitStatusReset() {
  gExitStatus = HOST_EXIT_OK;
  gSignalCaught.store(false);
  gSignalFrame = -1;
}
