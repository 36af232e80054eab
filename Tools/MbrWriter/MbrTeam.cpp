// Record writers of team dictionaries and team elements, and the team dictionary chunk.
#include "Tools/MbrWriter/MbrTeam.h"

namespace {

// Writes the records of teams, players, elements and dictionaries, plus the dictionary chunk.
// Lists follow their record's fixed fields, which hold the count. A dictionary takes two steps:
// MbrTeamDictChunk builds the chunk, then MbrTeamDictRecord stores its size and appends it.
constexpr uint8_t kTeamModule = 46, kTeamDictModule = 47, kTeamElemModule = 48, kTeamPlyrModule = 49;
constexpr uint32_t kTeamDictionary = 0x22, kStruct = 0x01, kExtension = 0x03;
constexpr uint32_t kMarker = 0x54444D54u, kVersion = 1;

}  // namespace

// The Struct lists seven level types per element for the full capacity, zeros for the free ones.
// The atomics follow in the same order without empty levels, so a reader pairs them by walking the
// nonzero types. The given elements must fit in capacity.
MbrData MbrTeamDictChunk(uint32_t capacity, const std::vector<MbrTeamElement>& elements) {
  MbrRwChunk s(kStruct);
  s.U32(kMarker).U32(kVersion).U32(capacity);
  for (uint32_t e = 0; e < capacity; ++e) {
    for (size_t l = 0; l < 7; ++l) s.U32(e < elements.size() ? elements[e].levels[l].type : 0);
  }
  MbrData body;
  MbrRwChunk c(kTeamDictionary);
  c.Child(s);
  for (const MbrTeamElement& e : elements) {
    for (const MbrTeamLevel& l : e.levels) {
      if (l.type == 0) continue;
      // A copy is changed, since a lone atomic carries its own geometry and the caller's indices
      // have no meaning there.
      MbrRwAtomic a = l.atomic;
      a.frame = 0;
      a.geometry = 0;
      MbrData atomic = MbrRwAtomicChunk(l.geometry, a);
      c.Append(atomic.data(), atomic.size());
    }
  }
  c.Child(MbrRwChunk(kExtension));
  return c.Bytes();
}

void MbrTeamDictRecord(MbrMember& m, const MbrTeamDictIo& io, const MbrData& dictChunk) {
  MbrBytes& b = m.Record(kTeamDictModule);
  b.U32(io.guid).S32(io.rttiId).U32(io.maxElemQty).U32(uint32_t(io.elemGuids.size()));
  b.U32(uint32_t(dictChunk.size()));
  for (uint32_t g : io.elemGuids) b.U32(g);
  b.Append(dictChunk);
}

// No length is written per entry: the next one is found through the size in the atomic chunk's
// header.
void MbrTeamElemRecord(MbrMember& m, uint32_t guid, const std::vector<MbrTeamElemEntry>& entries,
                       int32_t rttiId) {
  MbrBytes& b = m.Record(kTeamElemModule);
  b.U32(guid).S32(rttiId).U32(uint32_t(entries.size()));
  for (const MbrTeamElemEntry& e : entries) {
    b.U32(e.type).U32(e.lod);
    b.Append(e.atomicChunk);
  }
}

// teamSize is written as given, apart from the count of players listed.
void MbrTeamRecord(MbrMember& m, const MbrTeamIo& io) {
  MbrBytes& b = m.Record(kTeamModule);
  b.U32(io.guid).S32(io.rttiId).U32(io.teamDict).U32(io.dirLight).U32(io.ambLight).U32(io.lodScript);
  b.S32(io.hasShadow).U32(io.teamSize).U32(uint32_t(io.players.size()));
  for (uint32_t p : io.players) b.U32(p);
}

void MbrTeamPlyrRecord(MbrMember& m, const MbrTeamPlyrIo& io) {
  MbrBytes& b = m.Record(kTeamPlyrModule);
  b.U32(io.guid).S32(io.rttiId);
  MbrSpatialWrite(b, io.spatial);
  // The rig comes before the element list, although the struct declares it last.
  b.U32(io.maxElemCount).U32(uint32_t(io.elements.size())).U32(io.rig);
  for (uint32_t e : io.elements) b.U32(e);
}
