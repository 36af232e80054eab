// Plugin registry: registration, the object hooks and the extension stream walk.
#include "Platform/Rw/RwPluginRegistry.h"

#include <cstring>

#include "Platform/Rw/RwStream.h"

namespace {

// Lays plugin data out behind an object's own record and runs each plugin's hooks on it. Register
// fixes an entry's offset and grows the object size; RegisterStream later adds stream hooks to
// that entry. Owners allocate ObjectSize() bytes, then call Construct, and Destruct before
// freeing. Streams carry one chunk per plugin, a 12-byte header and then the body, matched to its
// entry by id when read.
constexpr RwUInt32 kLibraryStamp = 0x1C020000u;  // 3.7.0.2, build 0

void* At(void* object, RwInt32 offset) {
  return static_cast<RwUInt8*>(object) + offset;
}

bool WriteHeader(RwStream* stream, RwUInt32 type, RwUInt32 length) {
  RwUInt32 words[3] = {type, length, kLibraryStamp};
  RwUInt8 bytes[12];
  // Header words go out low byte first on any host: a length of 260 is written as 4, 1, 0, 0.
  for (int i = 0; i < 12; ++i) bytes[i] = RwUInt8(words[i / 4] >> (8 * (i % 4)));
  return RwStreamWrite(stream, bytes, sizeof bytes) != nullptr;
}

}  // namespace

RwInt32 RwPluginRegistry::Register(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                                   RwPluginObjectDestructor destruct, RwPluginObjectCopy copy) {
  // Refused while objects are live, since they were allocated at the old size and have no room for
  // the new data.
  if (live_ != 0 || count_ == kMaxPlugins || size < 0 || Find(pluginId) != nullptr) return -1;
  Entry& e = entries_[count_++];
  e = Entry{pluginId, RwInt32(size_), size, construct, destruct, copy, nullptr, nullptr, nullptr};
  // Rounding keeps the next offset a multiple of 16: 20 bytes registered at offset 48 end at 68,
  // so the next plugin starts at 80.
  size_ = Align(size_ + size_t(size));
  return e.offset;
}

RwInt32 RwPluginRegistry::RegisterStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                         RwPluginDataChunkWriteCallBack write,
                                         RwPluginDataChunkGetSizeCallBack getSize) {
  Entry* e = const_cast<Entry*>(Find(pluginId));
  if (e == nullptr) return -1;
  e->read = read, e->write = write, e->getSize = getSize;
  return e->offset;
}

RwInt32 RwPluginRegistry::OffsetOf(RwUInt32 pluginId) const {
  const Entry* e = Find(pluginId);
  return e != nullptr ? e->offset : -1;
}

const RwPluginRegistry::Entry* RwPluginRegistry::Find(RwUInt32 pluginId) const {
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].id == pluginId) return &entries_[i];
  }
  return nullptr;
}

bool RwPluginRegistry::Construct(void* object) {
  if (size_ > base_) std::memset(At(object, RwInt32(base_)), 0, size_ - base_);
  for (int i = 0; i < count_; ++i) {
    const Entry& e = entries_[i];
    if (e.construct == nullptr || e.construct(object, e.offset, e.size) != nullptr) continue;
    // Undoes the earlier constructors in reverse order. The decrement comes first, so the
    // destructor of the plugin that failed is not run.
    while (--i >= 0) {
      if (entries_[i].destruct != nullptr) entries_[i].destruct(object, entries_[i].offset, entries_[i].size);
    }
    return false;
  }
  // Counted after all constructors succeed, so a failed Construct must not be paired with
  // Destruct.
  ++live_;
  return true;
}

void RwPluginRegistry::Destruct(void* object) {
  for (int i = count_ - 1; i >= 0; --i) {
    if (entries_[i].destruct != nullptr) entries_[i].destruct(object, entries_[i].offset, entries_[i].size);
  }
  --live_;
}

void RwPluginRegistry::Copy(void* dst, const void* src) const {
  for (int i = 0; i < count_; ++i) {
    const Entry& e = entries_[i];
    if (e.copy != nullptr) e.copy(dst, src, e.offset, e.size);
  }
}

bool RwPluginRegistry::StreamReadChunk(RwStream* stream, RwUInt32 pluginId, RwUInt32 length,
                                       void* object) const {
  const Entry* e = Find(pluginId);
  if (e != nullptr && e->read != nullptr)
    return e->read(stream, RwInt32(length), object, e->offset, e->size) != nullptr;
  return length == 0 || RwStreamSkip(stream, length) != nullptr;
}

bool RwPluginRegistry::StreamRead(RwStream* stream, RwUInt32 length, void* object) const {
  while (length >= 12) {
    RwChunkHeaderInfo info;
    // The loop condition guarantees length >= 12, so the unsigned subtraction cannot wrap. With 40
    // bytes left, a chunk may hold at most 28.
    if (!RwStreamReadChunkHeaderInfo(stream, &info) || info.length > length - 12) return false;
    length -= 12 + info.length;
    if (!StreamReadChunk(stream, info.type, info.length, object)) return false;
  }
  // A tail shorter than a header is skipped, leaving the stream at the end of the body.
  return length == 0 || RwStreamSkip(stream, length) != nullptr;
}

RwUInt32 RwPluginRegistry::StreamSize(const void* object) const {
  RwUInt32 total = 0;
  for (int i = 0; i < count_; ++i) {
    const Entry& e = entries_[i];
    // Uses the same test as StreamWrite, so the size announced beforehand matches the chunks
    // written, provided getSize gives the same answer both times.
    RwInt32 n = e.getSize != nullptr && e.write != nullptr ? e.getSize(object, e.offset, e.size) : 0;
    if (n > 0) total += 12 + RwUInt32(n);
  }
  return total;
}

bool RwPluginRegistry::StreamWrite(RwStream* stream, const void* object) const {
  for (int i = 0; i < count_; ++i) {
    const Entry& e = entries_[i];
    RwInt32 n = e.getSize != nullptr && e.write != nullptr ? e.getSize(object, e.offset, e.size) : 0;
    if (n <= 0) continue;
    if (!WriteHeader(stream, e.id, RwUInt32(n)) || e.write(stream, n, object, e.offset, e.size) == nullptr) {
      return false;
    }
  }
  return true;
}
