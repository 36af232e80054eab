// Debug-console records: three big-endian words.
#include "Tools/MbrWriter/MbrConsole.h"

void MbrConsoleRecord(MbrMember& m, const MbrConsoleIo& io) {
  m.Record(7).U32(io.guid).S32(io.rttiId).S32(io.stateId);
}
