// The league schedule: load and unload callbacks of module 34 and the entry look-ups.
#include "Source/Schedule/Schedule.h"

#include <cstdlib>

#include "Source/Common/BeStream.h"
#include "Source/World/World.h"

namespace {

constexpr uint32_t kIoSize = 20;

struct ScheduleTeamRec_ {
  uint32_t* info;  // numGamesPerTeam entries: bits 0-7 opponent, bits 8-15 non-zero at home
};

struct ScheduleRec_ {
  VkeObjHdrRec_ hdr;
  int32_t numTeam;
  int32_t numTeamsPerDiv;  // stored only
  int32_t numGamesPerTeam;
  ScheduleTeamRec_* teamSchedules;
};

void ScheduleFree(ScheduleRec_* s) {
  if (s->teamSchedules != nullptr) {
    for (int32_t t = 0; t < s->numTeam; ++t) std::free(s->teamSchedules[t].info);
    std::free(s->teamSchedules);
  }
  std::free(s);
}

// With no games the team count is bounded by nothing in the file, and no look-up can reach a
// team's entries, so no per-team table is made.
bool ScheduleEntriesRead(BeReader* r, ScheduleRec_* s) {
  if (s->numGamesPerTeam == 0) return true;
  s->teamSchedules =
      static_cast<ScheduleTeamRec_*>(std::calloc(s->numTeam != 0 ? s->numTeam : 1, sizeof(ScheduleTeamRec_)));
  if (s->teamSchedules == nullptr) return false;
  for (int32_t t = 0; t < s->numTeam; ++t) {
    uint32_t* info = static_cast<uint32_t*>(std::malloc(4 * size_t(s->numGamesPerTeam) + 4));
    if (info == nullptr) return false;
    s->teamSchedules[t].info = info;
    r->U32Array(info, s->numGamesPerTeam);
    if (!r->Ok()) return false;
  }
  return true;
}

uint32_t ScheduleCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guid = r.U32();
  int32_t rttiId = r.S32();
  int32_t numTeam = r.S32();
  int32_t perDiv = r.S32();
  int32_t games = r.S32();
  if (!r.Ok() || numTeam < 0 || games < 0) return 0;
  // The entry count comes from the file: it must neither overflow nor outrun the file.
  uint64_t bytes = uint64_t{4} * uint64_t(numTeam) * uint64_t(games);
  if (bytes + kIoSize > VkiWorldMbrIoCbBytesLeftGet()) return 0;
  ScheduleRec_* s = static_cast<ScheduleRec_*>(std::calloc(1, sizeof(ScheduleRec_)));
  if (s == nullptr) return 0;
  s->numTeam = numTeam;
  s->numTeamsPerDiv = perDiv;
  s->numGamesPerTeam = games;
  if (!ScheduleEntriesRead(&r, s)) {
    ScheduleFree(s);
    return 0;
  }
  s->hdr.module = VKE_MODULE_ID_SCHEDULE;
  s->hdr.guidObj = guid;
  s->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  VkiWorldMbrSet(&s->hdr);
  return kIoSize + static_cast<uint32_t>(bytes);
}

void ScheduleDestroy(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr) ScheduleFree(reinterpret_cast<ScheduleRec_*>(hdr));
}

const VkiWorldMbrIoRec_ kScheduleIo = {ScheduleCreate, ScheduleDestroy};

// The kind is checked: another kind's record read as a schedule would give counts and entry
// pointers from foreign memory.
const ScheduleRec_* ScheduleGet(uint32_t guid) {
  const VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_SCHEDULE) return nullptr;
  return reinterpret_cast<const ScheduleRec_*>(hdr);
}

// The entry, or false for a missing schedule or an index out of range (compared signed).
bool ScheduleEntryGet(uint32_t guid, int32_t team, int32_t game, uint32_t* entry) {
  const ScheduleRec_* s = ScheduleGet(guid);
  if (s == nullptr) return false;
  if (team < 0 || team >= s->numTeam || game < 0 || game >= s->numGamesPerTeam) return false;
  *entry = s->teamSchedules[team].info[game];
  return true;
}

}  // namespace

void VkiScheduleModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_SCHEDULE, &kScheduleIo);
}
void VkiScheduleModuleQuit() {}

int32_t VkeScheduleOpponentGet(uint32_t guid, int32_t team, int32_t game) {
  uint32_t entry;
  return ScheduleEntryGet(guid, team, game, &entry) ? int32_t(entry & 0xFF) : -1;
}

int32_t VkeScheduleVenueGet(uint32_t guid, int32_t team, int32_t game) {
  uint32_t entry;
  return ScheduleEntryGet(guid, team, game, &entry) && (entry & 0xFF00) != 0 ? 1 : 0;
}

int32_t VkeScheduleGamePerTeamCntGet(uint32_t guid) {
  const ScheduleRec_* s = ScheduleGet(guid);
  return s != nullptr ? s->numGamesPerTeam : 0;
}
