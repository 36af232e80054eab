// Injected disc faults: forced status and failing reads, from tests or from a control file.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "Platform/Host/Host.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Platform/RtFs/RtFsLocal.h"

namespace {

struct Faults {
  RwInt32 status = 0;        // 0 = natural
  int64_t statusUntil = -1;  // the present count at which the status gives way; -1 = never
  RwInt32 errorCode = 0;     // 0 = reads succeed
  RwInt32 errorReads = 0;    // reads still to fail; -1 = all
  RwInt32 failCloses = 0;    // closes still to fail; -1 = all
};

Faults gApi;   // set by the test hooks
Faults gFile;  // read from the control file

std::string gControlPath;
struct timespec gControlStamp = {};
bool gControlSeen = false;

bool ValidStatus(RwInt32 s) {
  return s >= RTFS_STATUS_NOTREADY && s <= RTFS_STATUS_FATAL;
}
bool ValidError(RwInt32 e) {
  return e >= 2 && e <= 8;
}

// Blanks and "#" comments aside, a line is "status N [PRESENTS]" or "error N". False with the
// reason for anything else.
bool ControlLine(const std::string& text, Faults* f, std::string* why) {
  std::istringstream in(text.substr(0, text.find('#')));
  std::string key, extra;
  if (!(in >> key)) return true;
  long long value = 0, presents = -1;
  if (key != "status" && key != "error") {
    *why = "unknown fault '" + key + "' (status or error)";
    return false;
  }
  if (!(in >> value)) {
    *why = "'" + key + "' needs a number";
    return false;
  }
  if (key == "status" && (in >> presents) && presents < 1) {
    *why = "a status holds for 1 or more presents";
    return false;
  }
  in.clear();
  if (in >> extra) {
    *why = "unexpected '" + extra + "'";
    return false;
  }
  if (key == "status") {
    if (!ValidStatus(static_cast<RwInt32>(value)) || value != static_cast<RwInt32>(value)) {
      *why = "a status is 1 to 7";
      return false;
    }
    f->status = static_cast<RwInt32>(value);
    f->statusUntil = presents < 0 ? -1 : HostFramesPresented() + presents;
    return true;
  }
  if (!ValidError(static_cast<RwInt32>(value)) || value != static_cast<RwInt32>(value)) {
    *why = "an error is 2 to 8";
    return false;
  }
  f->errorCode = static_cast<RwInt32>(value);
  f->errorReads = -1;
  return true;
}

// The first bad line, as "line N: reason", in *why; the good lines still count.
bool ControlParse(std::FILE* file, Faults* f, std::string* why) {
  *f = Faults{};
  bool ok = true;
  char buf[256];
  std::string line;
  int number = 0;
  while (std::fgets(buf, sizeof buf, file) != nullptr) {
    line += buf;
    if (line.back() != '\n' && !std::feof(file)) continue;
    ++number;
    std::string reason;
    if (!ControlLine(line, f, &reason) && ok) {
      ok = false;
      *why = "line " + std::to_string(number) + ": " + reason;
    }
    line.clear();
  }
  return ok;
}

}  // namespace

void RtFsHostStatusSet(RwInt32 status) {
  gApi.status = ValidStatus(status) ? status : 0;
}

void RtFsHostReadErrorSet(RwInt32 code, RwInt32 reads) {
  bool on = ValidError(code) && reads != 0;
  gApi.errorCode = on ? code : 0;
  gApi.errorReads = on ? (reads < 0 ? -1 : reads) : 0;
}

void RtFsHostCloseErrorSet(RwInt32 closes) {
  gApi.failCloses = closes < 0 ? -1 : closes;
}

void RtFsHostFaultsClear() {
  gApi = Faults{};
  gFile = Faults{};
}

void RtFsHostControlFileSet(const char* path) {
  gControlPath = path != nullptr ? path : "";
  gControlSeen = false;
  gFile = Faults{};
  RtFsFaultPoll();
}

void RtFsFaultPoll() {
  if (gControlPath.empty()) return;
  struct stat st;
  if (stat(gControlPath.c_str(), &st) != 0) {
    gFile = Faults{};  // removing the file clears its faults
    gControlSeen = false;
    return;
  }
  if (gControlSeen && st.st_mtim.tv_sec == gControlStamp.tv_sec &&
      st.st_mtim.tv_nsec == gControlStamp.tv_nsec)
    return;
  std::FILE* f = std::fopen(gControlPath.c_str(), "r");
  if (f == nullptr) return;
  std::string why;
  if (!ControlParse(f, &gFile, &why))
    std::fprintf(stderr, "disc faults: %s %s (the line is ignored)\n", gControlPath.c_str(), why.c_str());
  std::fclose(f);
  gControlStamp = st.st_mtim;
  gControlSeen = true;
}

bool RtFsHostControlFileCheck(const char* path, std::string* why) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) {
    *why = std::string("cannot read ") + path;
    return false;
  }
  Faults faults;
  bool ok = ControlParse(f, &faults, why);
  std::fclose(f);
  return ok;
}

// A status with a duration gives way by itself, as a user closing the cover would end it.
RwInt32 RtFsFaultStatus() {
  if (gApi.status != 0) return gApi.status;
  if (gFile.statusUntil >= 0 && HostFramesPresented() >= gFile.statusUntil) return 0;
  return gFile.status;
}

bool RtFsFaultReadTake(RwInt32* code) {
  for (Faults* f : {&gApi, &gFile}) {
    if (f->errorReads == 0) continue;
    *code = f->errorCode;
    if (f->errorReads > 0 && --f->errorReads == 0) f->errorCode = 0;
    return true;
  }
  return false;
}

bool RtFsFaultCloseTake() {
  if (gApi.failCloses == 0) return false;
  if (gApi.failCloses > 0) --gApi.failCloses;
  return true;
}
