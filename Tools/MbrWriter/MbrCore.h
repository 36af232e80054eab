// Record writers of the engine core's small member kinds: type members, groups and packages,
// data tables, the league schedule, events and subscription blocks.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

// Reference indices name entries of the member's reference list; -1 (or any index outside it)
// gives none.
void MbrRttiRecord(MbrMember& m, uint32_t guid, int32_t parentId);

void MbrGroupRecord(MbrMember& m, uint32_t guid, int32_t rttiId, int32_t mbrQty);
// A package: each embedded member's identifier, then its whole member stream.
void MbrPackageRecord(MbrMember& m, uint32_t guid, int32_t rttiId,
                      const std::vector<std::pair<uint32_t, MbrData>>& members);
// As the package record but with a count of our choosing (to write bad files on purpose).
void MbrPackageRecordCounted(MbrMember& m, uint32_t guid, int32_t rttiId, int32_t count,
                             const std::vector<std::pair<uint32_t, MbrData>>& members);

// Cells row by row, each the 4 bytes of a big-endian word.
void MbrDataRecord(MbrMember& m, uint32_t guid, int32_t rttiId, uint32_t rows, uint32_t cols,
                   const std::vector<uint32_t>& cells);

// Entries team by team: bits 0-7 the opponent, bits 8-15 non-zero for a home game.
void MbrScheduleRecord(MbrMember& m, uint32_t guid, int32_t rttiId, int32_t numTeam, int32_t teamsPerDiv,
                       int32_t gamesPerTeam, const std::vector<uint32_t>& entries);

struct MbrEventIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  int32_t autofire = 0;
  float interval = 0.0f;
  int32_t preScriptId = -1;
  int32_t postScriptId = -1;
  int32_t fireQty = 0;
  int32_t cycleAmt = 0;
  float priority = 0.0f;
};
void MbrEventRecord(MbrMember& m, const MbrEventIo& io);
// Member guidMbr (already loaded) subscribes: each pair is the event's index in this file's
// reference list and the script's index in the subscriber's reference list.
void MbrEventSubscriptions(MbrMember& m, uint32_t guidMbr,
                           const std::vector<std::pair<int32_t, int32_t>>& subs);
