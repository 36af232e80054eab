// Plugin registries of extensible renderer objects: extra data per object with construct,
// destruct and copy hooks, and stream hooks keyed by the plugin's chunk id.
//
// A plugin registers before the first object of the type exists; the registrations of all plugins
// are made in one ordered start-up, objects run the hooks in registration order (destruction in
// reverse), and an object's plugin data sits at the offset its registration returned.
#pragma once

#include <cstddef>

#include "Platform/Rw/RwTypes.h"

using RwPluginObjectConstructor = void* (*)(void* object, RwInt32 offsetInObject, RwInt32 sizeInObject);
using RwPluginObjectDestructor = void* (*)(void* object, RwInt32 offsetInObject, RwInt32 sizeInObject);
using RwPluginObjectCopy = void* (*)(void* dstObject, const void* srcObject, RwInt32 offsetInObject,
                                     RwInt32 sizeInObject);
using RwPluginDataChunkReadCallBack = RwStream* (*)(RwStream* stream, RwInt32 binaryLength, void* object,
                                                    RwInt32 offsetInObject, RwInt32 sizeInObject);
using RwPluginDataChunkWriteCallBack = RwStream* (*)(RwStream* stream, RwInt32 binaryLength,
                                                     const void* object, RwInt32 offsetInObject,
                                                     RwInt32 sizeInObject);
// Bytes the plugin writes for the object; 0 or less writes no chunk.
using RwPluginDataChunkGetSizeCallBack = RwInt32 (*)(const void* object, RwInt32 offsetInObject,
                                                     RwInt32 sizeInObject);

class RwPluginRegistry {
 public:
  explicit RwPluginRegistry(size_t baseSize) : base_(Align(baseSize)), size_(base_) {}

  // The data's offset in each object, or -1: objects exist already, the id is taken, or it is full.
  RwInt32 Register(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                   RwPluginObjectDestructor destruct, RwPluginObjectCopy copy);
  // The registration's offset, or -1 when the plugin has not registered.
  RwInt32 RegisterStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                         RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize);
  RwInt32 OffsetOf(RwUInt32 pluginId) const;
  size_t ObjectSize() const { return size_; }

  // Zeroes the plugin data and runs the constructors; a failing one undoes the others (false).
  bool Construct(void* object);
  void Destruct(void* object);
  void Copy(void* dst, const void* src) const;

  // Reads the plugin chunks of an extension body of length bytes: known ids go to their plugin
  // (whose read hook consumes exactly binaryLength bytes), the rest are skipped by their length. False for a
  // chunk overrunning the body or a failed read.
  bool StreamRead(RwStream* stream, RwUInt32 length, void* object) const;
  // One plugin chunk whose 12-byte header was read already: to its plugin, or skipped.
  bool StreamReadChunk(RwStream* stream, RwUInt32 pluginId, RwUInt32 length, void* object) const;
  // The body of the object's extension: every plugin with data to write, 12-byte header each.
  RwUInt32 StreamSize(const void* object) const;
  bool StreamWrite(RwStream* stream, const void* object) const;
  RwInt32 LiveCount() const { return live_; }

 private:
  static constexpr int kMaxPlugins = 16;
  static size_t Align(size_t n) { return (n + 15) & ~size_t(15); }
  struct Entry {
    RwUInt32 id;
    RwInt32 offset, size;
    RwPluginObjectConstructor construct;
    RwPluginObjectDestructor destruct;
    RwPluginObjectCopy copy;
    RwPluginDataChunkReadCallBack read;
    RwPluginDataChunkWriteCallBack write;
    RwPluginDataChunkGetSizeCallBack getSize;
  };
  const Entry* Find(RwUInt32 pluginId) const;

  Entry entries_[kMaxPlugins] = {};
  int count_ = 0;
  size_t base_;  // the object's own record, rounded up: plugin data starts here
  size_t size_;
  RwInt32 live_ = 0;
};
