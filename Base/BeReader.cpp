// Big-endian field reader over memory or a byte source.
#include "Base/BeReader.h"

#include <bit>
#include <cstdint>
#include <cstring>

// Decodes big-endian fields from a memory block or a callback. Each typed read funnels into Fetch,
// which alone moves consumed_ and, after construction, alone clears ok_; a failed reader therefore
// keeps returning zeros instead of leftover bytes.
BeReader::BeReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {
  if (data_ == nullptr) size_ = 0;
}

BeReader::BeReader(BeReadFn fn, void* source) : fn_(fn), source_(source) {
  ok_ = fn != nullptr && source != nullptr;
}

size_t BeReader::Left() const {
  return fn_ != nullptr ? SIZE_MAX : size_ - consumed_;
}

bool BeReader::Fetch(void* out, size_t count) {
  if (ok_) {
    if (fn_ != nullptr) {
      size_t done = fn_(source_, out, count);
      if (done > count) done = count;
      consumed_ += done;
      ok_ = done == count;
    } else if (count <= size_ - consumed_) {
      // A zero-byte read succeeds even on an empty reader, where data_ may be null and must not
      // reach memcpy.
      if (count != 0) std::memcpy(out, data_ + consumed_, count);
      consumed_ += count;
    } else {
      ok_ = false;
    }
  }
  // Clears the whole buffer, including bytes a source did deliver before running short, so no
  // half-read field gets decoded.
  if (!ok_) std::memset(out, 0, count);
  return ok_;
}

uint8_t BeReader::U8() {
  uint8_t b = 0;
  Fetch(&b, 1);
  return b;
}

uint16_t BeReader::U16() {
  uint8_t b[2];
  Fetch(b, 2);
  return BeLoadU16(b);
}

uint32_t BeReader::U32() {
  uint8_t b[4];
  Fetch(b, 4);
  return BeLoadU32(b);
}

float BeReader::F32() {
  return std::bit_cast<float>(U32());
}

void BeReader::U16Array(uint16_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = U16();
}

void BeReader::U32Array(uint32_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = U32();
}

void BeReader::S32Array(int32_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = S32();
}

void BeReader::F32Array(float* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = F32();
}

void BeReader::Bytes(void* out, size_t count) {
  Fetch(out, count);
}

void BeReader::Skip(size_t count) {
  uint8_t scratch[256];
  // Skip(600) fetches 256, 256 and 88 bytes; the ok_ test ends the loop at the first short read.
  while (count > 0 && ok_) {
    size_t part = count < sizeof scratch ? count : sizeof scratch;
    Fetch(scratch, part);
    count -= part;
  }
}
