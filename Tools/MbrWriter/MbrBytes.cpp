// The big-endian field writer.
#include <bit>
#include <cstring>

#include "Tools/MbrWriter/MbrWriter.h"

// Appends fields to data_ with the high byte first. Wider integers split down to U8, so 0x01020304
// becomes 01 02 03 04, and the writers return the object so that calls chain.
MbrBytes& MbrBytes::U8(uint8_t v) {
  data_.push_back(v);
  return *this;
}

MbrBytes& MbrBytes::U16(uint16_t v) {
  return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v));
}

MbrBytes& MbrBytes::U32(uint32_t v) {
  return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v));
}

MbrBytes& MbrBytes::F32(float v) {
  return U32(std::bit_cast<uint32_t>(v));
}

MbrBytes& MbrBytes::Text(const char* text, size_t field) {
  if (field == 0) return *this;
  // One byte is kept for the terminator: "abcdef" in a field of 4 stores "abc" and a zero. Null
  // text gives all zeros.
  size_t n = text != nullptr ? strnlen(text, field - 1) : 0;
  Append(text, n);
  data_.insert(data_.end(), field - n, 0);
  return *this;
}

MbrBytes& MbrBytes::Append(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (size != 0) data_.insert(data_.end(), p, p + size);
  return *this;
}

// Overwrites bytes already written; at() throws when the position is past the end.
void MbrBytes::PatchU32(size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) data_.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
}
