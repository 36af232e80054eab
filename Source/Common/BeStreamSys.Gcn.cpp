// The renderer stream as a byte source of the big-endian reader.
#include "Source/Common/BeStream.h"

#include <cstdint>

#include "Platform/Rw/RwStream.h"

namespace {

size_t StreamRead(void* source, void* out, size_t n) {
  RwStream* stream = static_cast<RwStream*>(source);
  uint8_t* dst = static_cast<uint8_t*>(out);
  size_t done = 0;
  while (done < n) {  // the stream API takes 32-bit lengths
    RwUInt32 part = static_cast<RwUInt32>(n - done > 0x40000000u ? 0x40000000u : n - done);
    RwUInt32 got = RwStreamRead(stream, dst + done, part);
    done += got;
    if (got != part) break;
  }
  return done;
}

}  // namespace

BeStreamReader::BeStreamReader(RwStream* stream) : BeReader(&StreamRead, stream) {}
