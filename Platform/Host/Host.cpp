// Host option parsing, signal handling and the headless frame budget.
#include "Platform/Host/Host.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "Platform/Os/Os.h"
#include "Platform/Os/OsTime.h"
#include "Platform/Pad/Pad.h"

namespace {

HostOptions gOptions;
int64_t gFramesPresented = 0;

struct OptionDesc {
  const char* name;
  const char* arg;  // null for a flag
  const char* help;
};

const OptionDesc kOptions[] = {
    {"--disc", "DIR", "folder that plays the disc (default: the sample disc's build folder)"},
    {"--frames", "N", "press reset after N presented frames (a headless run ends there)"},
    {"--headless", nullptr, "no window (the default when there is no display)"},
    {"--screenshot", "FILE", "write the last presented frame as PNG"},
    {"--log-reports", nullptr, "print the engine's memory reports to stderr"},
    {"--frame-step", "USEC", "deterministic clock: microseconds per presented frame (default 33333)"},
    {"--real-clock", nullptr, "take time from the host's steady clock instead of the deterministic one"},
    {"--host", "DIR", "the folder script file access is confined to (default: host)"},
    {"--disc-faults", "FILE",
     "control file of injected disc faults: lines 'status N' (1-7), 'error N' (2-8)"},
    {"--input", "FILE",
     "scripted pad input replacing live input: lines 'FRAME PAD BUTTONS [X Y SUBX SUBY [TRIGL TRIGR]]'\n"
     "                         from present FRAME on; PAD 1-4; BUTTONS none, names joined by + (a+start;\n"
     "                         dpad_l dpad_r dpad_u dpad_d a b x y z l r start), a mask (0x1600),\n"
     "                         unplugged, notready or error; sticks -128..127, triggers 0..255; # comments"},
    {"--help", nullptr, "list these options"},
};

void PrintHelp(FILE* out) {
  std::fprintf(out, "usage: game [options]\n");
  for (const OptionDesc& o : kOptions) {
    char left[40];
    std::snprintf(left, sizeof left, "%s%s%s", o.name, o.arg ? " " : "", o.arg ? o.arg : "");
    std::fprintf(out, "  %-22s %s\n", left, o.help);
  }
}

bool ParseInt(const char* text, int64_t minimum, int64_t* out) {
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || v < minimum) return false;
  *out = v;
  return true;
}

const OptionDesc* Find(const char* name) {
  for (const OptionDesc& o : kOptions) {
    if (std::strcmp(o.name, name) == 0) return &o;
  }
  return nullptr;
}

bool Apply(const char* name, const char* value) {
  HostOptions& o = gOptions;
  if (!std::strcmp(name, "--disc"))
    o.discDir = value;
  else if (!std::strcmp(name, "--frames"))
    return ParseInt(value, 0, &o.frames);
  else if (!std::strcmp(name, "--headless"))
    o.headless = true;
  else if (!std::strcmp(name, "--screenshot"))
    o.screenshot = value;
  else if (!std::strcmp(name, "--log-reports"))
    o.logReports = true;
  else if (!std::strcmp(name, "--frame-step"))
    return ParseInt(value, 1, &o.frameStepUsec);
  else if (!std::strcmp(name, "--real-clock"))
    o.realClock = true;
  else if (!std::strcmp(name, "--host"))
    o.hostDir = value;
  else if (!std::strcmp(name, "--disc-faults"))
    o.discFaults = value;
  else if (!std::strcmp(name, "--input"))
    o.input = value;
  return true;
}

void OnSignal(int) {
  OSHostResetButtonSet(1);
}

}  // namespace

HostOptions& HostOptionsGet() {
  return gOptions;
}

HostParseResult_ HostOptionsParse(int argc, char** argv, FILE* out) {
  for (int i = 1; i < argc; ++i) {
    const OptionDesc* o = Find(argv[i]);
    if (o == nullptr) {
      std::fprintf(out, "game: unknown option '%s' (try --help)\n", argv[i]);
      return HOST_PARSE_ERROR;
    }
    if (!std::strcmp(o->name, "--help")) {
      PrintHelp(out);
      return HOST_PARSE_EXIT;
    }
    const char* value = nullptr;
    if (o->arg != nullptr) {
      if (i + 1 >= argc) {
        std::fprintf(out, "game: option '%s' needs %s\n", o->name, o->arg);
        return HOST_PARSE_ERROR;
      }
      value = argv[++i];
    }
    if (!Apply(o->name, value)) {
      std::fprintf(out, "game: bad value '%s' for %s\n", value, o->name);
      return HOST_PARSE_ERROR;
    }
  }
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    gOptions.headless = true;
  }
  return HOST_PARSE_RUN;
}

void HostSignalsInstall() {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

void HostFramePresented() {
  ++gFramesPresented;
  OSHostTimeFramePresented();  // the deterministic clock advances one step per presented frame
  PADHostSample();
  if (gOptions.frames >= 0 && gFramesPresented >= gOptions.frames) OSHostResetButtonSet(1);
}

int64_t HostFramesPresented() {
  return gFramesPresented;
}

void HostFrameCountReset() {
  gFramesPresented = 0;
}
