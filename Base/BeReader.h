// The big-endian field reader every loader uses, over bytes in memory or any byte source.
#pragma once

#include <cstddef>
#include <cstdint>

// The renderer's vector and colour records: named here, defined above this layer. The readers
// below are templates, so they are only built where the caller has the full record.
struct RwV2d;
struct RwV3d;
struct RwRGBA;

// Reads fields one at a time in stored (big-endian) order. A short read sets the failed state for
// good: later reads return zeros, so a loader can read a whole record and check Ok() once.
// A byte source answers how many of the n bytes asked for it delivered; fewer is a short read.
using BeReadFn = size_t (*)(void* source, void* out, size_t n);

class BeReader {
 public:
  BeReader(const void* data, size_t size);
  // Reads through fn from source; a null source fails the reader at once.
  BeReader(BeReadFn fn, void* source);

  uint8_t U8();
  int8_t S8() { return static_cast<int8_t>(U8()); }
  uint16_t U16();
  int16_t S16() { return static_cast<int16_t>(U16()); }
  uint32_t U32();
  int32_t S32() { return static_cast<int32_t>(U32()); }
  float F32();
  template <class V = RwV2d>
  V V2d() {
    V v;
    v.x = F32();
    v.y = F32();
    return v;
  }
  template <class V = RwV3d>
  V V3d() {
    V v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return v;
  }
  template <class C = RwRGBA>
  C Rgba() {
    C c;
    c.red = U8();
    c.green = U8();
    c.blue = U8();
    c.alpha = U8();
    return c;
  }

  void U8Array(uint8_t* out, size_t count) { Bytes(out, count); }
  void U16Array(uint16_t* out, size_t count);
  void U32Array(uint32_t* out, size_t count);
  void S32Array(int32_t* out, size_t count);
  void F32Array(float* out, size_t count);
  // Raw bytes (character fields, opaque blocks).
  void Bytes(void* out, size_t count);
  void Skip(size_t count);

  bool Ok() const { return ok_; }
  size_t Consumed() const { return consumed_; }
  // Bytes left in a memory reader; SIZE_MAX for a byte source.
  size_t Left() const;

 private:
  bool Fetch(void* out, size_t count);

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  BeReadFn fn_ = nullptr;
  void* source_ = nullptr;
  size_t consumed_ = 0;
  bool ok_ = true;
};

// Decoding of single big-endian values already in memory.
inline uint16_t BeLoadU16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t BeLoadU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
inline void BeStoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void BeStoreU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
