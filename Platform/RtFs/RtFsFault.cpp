// Injected disc faults: forced status and failing reads, from tests or from a control file.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/RtFs/RtFsHost.h"
#include "Platform/RtFs/RtFsLocal.h"

namespace {

struct Faults {
  RwInt32 status = 0;      // 0 = natural
  RwInt32 errorCode = 0;   // 0 = reads succeed
  RwInt32 errorReads = 0;  // reads still to fail; -1 = all
  RwInt32 failCloses = 0;  // closes still to fail; -1 = all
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

void ControlParse(std::FILE* f) {
  gFile = Faults{};
  char key[16];
  int value;
  while (std::fscanf(f, "%15s %d", key, &value) == 2) {
    if (!std::strcmp(key, "status") && ValidStatus(value)) gFile.status = value;
    if (!std::strcmp(key, "error") && ValidError(value)) {
      gFile.errorCode = value;
      gFile.errorReads = -1;
    }
  }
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
  ControlParse(f);
  std::fclose(f);
  gControlStamp = st.st_mtim;
  gControlSeen = true;
}

RwInt32 RtFsFaultStatus() {
  return gApi.status != 0 ? gApi.status : gFile.status;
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
