// Record writers of type members, groups, packages, data tables, schedules and events.
#include "Tools/MbrWriter/MbrCore.h"

#include "Source/Common/VkeTypes.h"

// Each writer opens a record for its module and appends the fields in stored order, with counts
// ahead of the entries. Groups and packages share a module and differ by a leading byte, 0 or 1,
// as do events and subscription blocks.
void MbrRttiRecord(MbrMember& m, uint32_t guid, int32_t parentId) {
  m.Record(VKE_MODULE_ID_RTTI).U32(guid).S32(parentId);
}

void MbrGroupRecord(MbrMember& m, uint32_t guid, int32_t rttiId, int32_t mbrQty) {
  m.Record(VKE_MODULE_ID_GROUP).U8(0).U32(guid).S32(rttiId).S32(mbrQty);
}

// The count is stored as given while every member in the list is written, so the two can disagree.
void MbrPackageRecordCounted(MbrMember& m, uint32_t guid, int32_t rttiId, int32_t count,
                             const std::vector<std::pair<uint32_t, MbrData>>& members) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_GROUP).U8(1).U32(guid).S32(rttiId).S32(count);
  for (const auto& [member, stream] : members) r.U32(member).Append(stream);
}

void MbrPackageRecord(MbrMember& m, uint32_t guid, int32_t rttiId,
                      const std::vector<std::pair<uint32_t, MbrData>>& members) {
  // The ordinary package takes its count from the list, so the two match.
  MbrPackageRecordCounted(m, guid, rttiId, static_cast<int32_t>(members.size()), members);
}

// The cells are not checked against the dimensions; the caller supplies rows times cols of them,
// six for a 2 by 3 table.
void MbrDataRecord(MbrMember& m, uint32_t guid, int32_t rttiId, uint32_t rows, uint32_t cols,
                   const std::vector<uint32_t>& cells) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_DATA).U32(guid).S32(rttiId).U32(rows).U32(cols);
  for (uint32_t c : cells) r.U32(c);
}

void MbrScheduleRecord(MbrMember& m, uint32_t guid, int32_t rttiId, int32_t numTeam, int32_t teamsPerDiv,
                       int32_t gamesPerTeam, const std::vector<uint32_t>& entries) {
  // The number of entries is not stored, so the list has to agree with the team and game counts
  // written here.
  MbrBytes& r = m.Record(VKE_MODULE_ID_SCHEDULE).U32(guid).S32(rttiId).S32(numTeam).S32(teamsPerDiv);
  r.S32(gamesPerTeam);
  for (uint32_t e : entries) r.U32(e);
}

void MbrEventRecord(MbrMember& m, const MbrEventIo& io) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_EVENT).U8(0).U32(io.guid).S32(io.rttiId).S32(io.autofire);
  r.F32(io.interval).S32(io.preScriptId).S32(io.postScriptId).S32(io.fireQty).S32(io.cycleAmt);
  r.F32(io.priority);
}

void MbrEventSubscriptions(MbrMember& m, uint32_t guidMbr,
                           const std::vector<std::pair<int32_t, int32_t>>& subs) {
  // An empty list still writes a block, with count 0 and no pairs.
  MbrBytes& r = m.Record(VKE_MODULE_ID_EVENT).U8(1).U32(guidMbr).S32(static_cast<int32_t>(subs.size()));
  for (const auto& [eventId, scriptId] : subs) r.S32(eventId).S32(scriptId);
}
