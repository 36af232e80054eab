// User data: the named arrays of geometries, frames and materials, their copies and their chunk
// (0x11F): i32 array count; per array i32 name length (with its NUL) and the name, u32 format,
// i32 element count, then the elements (i32, f32, or i32 length with NUL and the bytes, 0 for a
// null string). Nothing is padded.
#include "Platform/RpUserData/RpUserData.h"

#include <cstring>

#include "Platform/RpWorld/RpChunk.h"
#include "Platform/Rw/RwMemory.h"

namespace {

// Keeps a growable list of named arrays inside the plugin bytes of geometries, frames and
// materials, with one set of callbacks serving all three through the offset they are given.
// RpUserDataPluginRegister must run first: until an offset is known, ListAt gives null and the
// accessors answer as if there were no data. Adding, copying and stream reading all grow a list
// through Append, and Destruct frees it. No constructor is registered, so an empty list relies on
// its plugin bytes starting as zero.
constexpr RwUInt32 kHint = rwMEMHINTDUR_EVENT | rwID_USERDATAPLUGIN;
// Longest text accepted from a stream, its NUL included: 65,536 bytes.
constexpr RwUInt32 kMaxText = 0x10000;

// Lives inside the host object. Only the first count entries of arrays are valid; after a failed
// Append the block can be one entry longer.
struct List {
  RwInt32 count;
  RpUserDataArray* arrays;
};

// Byte offsets of the List from the start of each kind of object; -1 means not registered yet.
RwInt32 gGeometryOffset = -1, gFrameOffset = -1, gMaterialOffset = -1;

List* ListAt(const void* object, RwInt32 offset) {
  if (object == nullptr || offset < 0) return nullptr;
  return reinterpret_cast<List*>(reinterpret_cast<RwUInt8*>(const_cast<void*>(object)) + offset);
}

// Copies n bytes and adds the NUL itself, so s need not be terminated. A length of 0 gives an
// owned empty string, which is distinct from null.
RwChar* Text(const RwChar* s, size_t n) {
  RwChar* t = static_cast<RwChar*>(RwMalloc(n + 1, kHint));
  if (t == nullptr) return nullptr;
  std::memcpy(t, s, n);
  t[n] = 0;
  return t;
}

// The strings go first, since they can be reached only through data. Append also calls this on a
// half-made array, where data may be null while numElements is already set.
void FreeArray(RpUserDataArray& a) {
  if (a.format == rpSTRINGUSERDATA && a.data != nullptr) {
    for (RwInt32 i = 0; i < a.numElements; ++i) RwFree(static_cast<RwChar**>(a.data)[i]);
  }
  RwFree(a.data);
  RwFree(a.name);
  a = {};
}

// Copy uses this too, to empty its destination, so the list must be left at zero and ready for new
// arrays.
void* Destruct(void* object, RwInt32 offset, RwInt32) {
  List* l = ListAt(object, offset);
  for (RwInt32 i = 0; i < l->count; ++i) FreeArray(l->arrays[i]);
  RwFree(l->arrays);
  *l = {};
  return object;
}

// Appends an empty array; null on failure.
RpUserDataArray* Append(List* l, const RwChar* name, size_t nameLength, RwInt32 format, RwInt32 n) {
  // Format 0 is refused, as are more than 1,048,576 elements.
  if (format < rpINTUSERDATA || format > rpSTRINGUSERDATA || n < 0 || n > (1 << 20)) return nullptr;
  // The block may move, so an RpUserDataArray pointer obtained earlier from this list must not be
  // used after an append.
  void* grown = RwRealloc(l->arrays, sizeof(RpUserDataArray) * size_t(l->count + 1), kHint);
  if (grown == nullptr) return nullptr;
  // Stored at once because the old block may be gone, even if a later step fails. The extra entry
  // stays unseen until count rises.
  l->arrays = static_cast<RpUserDataArray*>(grown);
  RpUserDataArray& a = l->arrays[l->count];
  size_t element = format == rpSTRINGUSERDATA ? sizeof(RwChar*) : 4;
  // Zeroed elements make unread strings null, so a partly filled array can be freed. An empty
  // array still gets room for one element, because null data means failure here.
  a = {Text(name, nameLength), format, n, RwCalloc(size_t(n ? n : 1), element, kHint)};
  if (a.name == nullptr || a.data == nullptr) {
    FreeArray(a);
    return nullptr;
  }
  ++l->count;
  return &a;
}

// Deep copy: names, elements and strings get memory of their own, so either object can be
// destroyed first.
void* Copy(void* dst, const void* src, RwInt32 offset, RwInt32) {
  Destruct(dst, offset, 0);
  const List* s = ListAt(src, offset);
  List* d = ListAt(dst, offset);
  for (RwInt32 i = 0; i < s->count; ++i) {
    const RpUserDataArray& a = s->arrays[i];
    RpUserDataArray* c = Append(d, a.name, std::strlen(a.name), a.format, a.numElements);
    // When an array cannot be made, dst keeps those copied so far and is still returned.
    if (c == nullptr) break;
    if (a.format != rpSTRINGUSERDATA) {
      // Integers and reals are both 4 bytes wide, so one block copy serves both.
      std::memcpy(c->data, a.data, 4 * size_t(a.numElements));
      continue;
    }
    for (RwInt32 e = 0; e < a.numElements; ++e) {
      const RwChar* t = static_cast<RwChar**>(a.data)[e];
      static_cast<RwChar**>(c->data)[e] = t != nullptr ? Text(t, std::strlen(t)) : nullptr;
    }
  }
  return dst;
}

// A length-prefixed text (the length counts the NUL); null for length 0.
bool ReadText(RpIn& in, RwChar** out) {
  RwInt32 n = RpInS32(in);
  *out = nullptr;
  // The length is checked against the bytes left in the chunk before anything is allocated from
  // it.
  if (!in.ok || n < 0 || RwUInt32(n) > in.left || RwUInt32(n) > kMaxText) return false;
  if (n == 0) return true;
  RwChar buffer[256];
  // Texts of up to 256 bytes go through the stack; longer ones need a temporary block.
  RwChar* tmp = n <= 256
                    ? buffer
                    : static_cast<RwChar*>(RwMalloc(size_t(n), rwMEMHINTDUR_FUNCTION | rwID_USERDATAPLUGIN));
  bool ok = tmp != nullptr && RpInBytes(in, tmp, RwUInt32(n));
  // Cuts at the first NUL and terminates the copy even if the stream had none: 4 bytes "abc" plus
  // NUL give length 3, 4 bytes "abcd" give length 4.
  if (ok) *out = Text(tmp, strnlen(tmp, size_t(n)));
  if (tmp != buffer) RwFree(tmp);
  return ok && *out != nullptr;
}

bool ReadArray(RpIn& in, List* l) {
  RwChar* name = nullptr;
  if (!ReadText(in, &name)) return false;
  RwInt32 format = RpInS32(in), n = RpInS32(in);
  // An element takes at least 4 bytes in the stream, so with 40 bytes left a count above 10 is
  // refused before memory is reserved for it.
  bool fits = in.ok && n >= 0 && RwUInt32(n) <= in.left / 4;
  RpUserDataArray* a =
      fits ? Append(l, name != nullptr ? name : "", name != nullptr ? std::strlen(name) : 0, format, n)
           : nullptr;
  // Append took its own copy of the name, so this one goes whether or not it succeeded.
  RwFree(name);
  if (a == nullptr) return false;
  for (RwInt32 e = 0; e < n && in.ok; ++e) {
    if (format == rpSTRINGUSERDATA) {
      // On failure the array stays in the list with its remaining strings null, and Destruct frees
      // it with the object.
      if (!ReadText(in, &static_cast<RwChar**>(a->data)[e])) return false;
    } else
      static_cast<RwInt32*>(a->data)[e] = RpInS32(in);
  }
  return in.ok;
}

// Adds to the arrays the object already has; it does not clear them first.
RwStream* Read(RwStream* stream, RwInt32 length, void* object, RwInt32 offset, RwInt32) {
  RpIn in = RpInPlugin(stream, length);
  List* l = ListAt(object, offset);
  RwInt32 n = RpInS32(in);
  // The smallest array takes 12 bytes (name length, format, element count), so 36 bytes left allow
  // at most 3.
  if (!in.ok || n < 0 || RwUInt32(n) > in.left / 12) return nullptr;
  for (RwInt32 i = 0; i < n; ++i) {
    if (!ReadArray(in, l)) return nullptr;
  }
  // Unread bytes count as failure: the chunk must be used up exactly.
  return in.left == 0 ? stream : nullptr;
}

// Null takes 4 bytes, an empty string 5 and "abc" 8.
RwUInt32 TextSize(const RwChar* t) {
  return 4 + (t != nullptr ? RwUInt32(std::strlen(t)) + 1 : 0);
}

// Must agree byte for byte with Write. One array named "ab" with 3 integers gives 4 + 7 + 8 + 12 =
// 31. An empty list gives 0, not the 4 bytes of its count.
RwInt32 Size(const void* object, RwInt32 offset, RwInt32) {
  const List* l = ListAt(object, offset);
  if (l->count == 0) return 0;
  RwUInt32 n = 4;
  for (RwInt32 i = 0; i < l->count; ++i) {
    const RpUserDataArray& a = l->arrays[i];
    n += TextSize(a.name) + 8;
    for (RwInt32 e = 0; e < a.numElements; ++e)
      n += a.format == rpSTRINGUSERDATA ? TextSize(static_cast<RwChar**>(a.data)[e]) : 4;
  }
  return RwInt32(n);
}

// Null is written as length 0 and an empty string as length 1 plus its NUL, so ReadText can tell
// them apart.
void WriteText(RpOut& out, const RwChar* t) {
  RwUInt32 n = t != nullptr ? RwUInt32(std::strlen(t)) + 1 : 0;
  RpOutU32(out, n);
  RpOutBytes(out, t, n);
}

// A failed write clears out.ok and turns the later ones into no-ops, so one test at the end is
// enough.
RwStream* Write(RwStream* stream, RwInt32, const void* object, RwInt32 offset, RwInt32) {
  const List* l = ListAt(object, offset);
  RpOut out = {stream, true};
  RpOutU32(out, RwUInt32(l->count));
  for (RwInt32 i = 0; i < l->count; ++i) {
    const RpUserDataArray& a = l->arrays[i];
    WriteText(out, a.name);
    RpOutU32(out, RwUInt32(a.format));
    RpOutU32(out, RwUInt32(a.numElements));
    // Reals go out as their raw 32 bits, the same way ReadArray stores them.
    for (RwInt32 e = 0; e < a.numElements; ++e) {
      if (a.format == rpSTRINGUSERDATA)
        WriteText(out, static_cast<RwChar**>(a.data)[e]);
      else
        RpOutU32(out, static_cast<RwUInt32*>(a.data)[e]);
    }
  }
  return out.ok ? stream : nullptr;
}

RpUserDataArray* ArrayAt(const List* l, RwInt32 index) {
  return l != nullptr && index >= 0 && index < l->count ? &l->arrays[index] : nullptr;
}

}  // namespace

// Looks each offset up before registering, so a repeated call adds nothing. The stream callbacks
// are attached only when this call made the registration, and a failure for one kind does not stop
// the others from being tried.
bool RpUserDataPluginRegister() {
  if (gGeometryOffset < 0) gGeometryOffset = RpGeometryGetPluginOffset(rwID_USERDATAPLUGIN);
  if (gGeometryOffset < 0) {
    gGeometryOffset = RpGeometryRegisterPlugin(sizeof(List), rwID_USERDATAPLUGIN, nullptr, Destruct, Copy);
    if (gGeometryOffset >= 0) RpGeometryRegisterPluginStream(rwID_USERDATAPLUGIN, Read, Write, Size);
  }
  if (gFrameOffset < 0) gFrameOffset = RwFrameGetPluginOffset(rwID_USERDATAPLUGIN);
  if (gFrameOffset < 0) {
    gFrameOffset = RwFrameRegisterPlugin(sizeof(List), rwID_USERDATAPLUGIN, nullptr, Destruct, Copy);
    if (gFrameOffset >= 0) RwFrameRegisterPluginStream(rwID_USERDATAPLUGIN, Read, Write, Size);
  }
  if (gMaterialOffset < 0) gMaterialOffset = RpMaterialGetPluginOffset(rwID_USERDATAPLUGIN);
  if (gMaterialOffset < 0) {
    gMaterialOffset = RpMaterialRegisterPlugin(sizeof(List), rwID_USERDATAPLUGIN, nullptr, Destruct, Copy);
    if (gMaterialOffset >= 0) RpMaterialRegisterPluginStream(rwID_USERDATAPLUGIN, Read, Write, Size);
  }
  return gGeometryOffset >= 0 && gFrameOffset >= 0 && gMaterialOffset >= 0;
}

RwInt32 RpGeometryGetUserDataArrayCount(const RpGeometry* geometry) {
  const List* l = ListAt(geometry, gGeometryOffset);
  return l != nullptr ? l->count : 0;
}

// The pointer leads into the list's own block and holds only until the next array is added or the
// object is destroyed.
RpUserDataArray* RpGeometryGetUserDataArray(const RpGeometry* geometry, RwInt32 index) {
  return ArrayAt(ListAt(geometry, gGeometryOffset), index);
}

RwInt32 RpGeometryAddUserDataArray(RpGeometry* geometry, const RwChar* name, RwInt32 format,
                                   RwInt32 numElements) {
  List* l = ListAt(geometry, gGeometryOffset);
  if (l == nullptr || name == nullptr) return -1;
  // Append has already raised count, so the new array's index is count - 1.
  return Append(l, name, std::strlen(name), format, numElements) != nullptr ? l->count - 1 : -1;
}

RwInt32 RpFrameGetUserDataArrayCount(const RwFrame* frame) {
  const List* l = ListAt(frame, gFrameOffset);
  return l != nullptr ? l->count : 0;
}

RpUserDataArray* RpFrameGetUserDataArray(const RwFrame* frame, RwInt32 index) {
  return ArrayAt(ListAt(frame, gFrameOffset), index);
}

RwInt32 RpMaterialGetUserDataArrayCount(const RpMaterial* material) {
  const List* l = ListAt(material, gMaterialOffset);
  return l != nullptr ? l->count : 0;
}

RpUserDataArray* RpMaterialGetUserDataArray(const RpMaterial* material, RwInt32 index) {
  return ArrayAt(ListAt(material, gMaterialOffset), index);
}

const RwChar* RpUserDataArrayGetName(const RpUserDataArray* array) {
  return array != nullptr ? array->name : nullptr;
}

RwInt32 RpUserDataArrayGetFormat(const RpUserDataArray* array) {
  return array != nullptr ? array->format : rpNAUSERDATAFORMAT;
}

RwInt32 RpUserDataArrayGetNumElements(const RpUserDataArray* array) {
  return array != nullptr ? array->numElements : 0;
}

// Values are not converted: asking a real array for an integer gives 0.
RwInt32 RpUserDataArrayGetInt(const RpUserDataArray* array, RwInt32 index) {
  if (array == nullptr || array->format != rpINTUSERDATA || index < 0 || index >= array->numElements)
    return 0;
  return static_cast<const RwInt32*>(array->data)[index];
}

RwReal RpUserDataArrayGetReal(const RpUserDataArray* array, RwInt32 index) {
  if (array == nullptr || array->format != rpREALUSERDATA || index < 0 || index >= array->numElements)
    return 0.0f;
  return static_cast<const RwReal*>(array->data)[index];
}

// The string still belongs to the array. Null can mean a bad index, a wrong format or an element
// that is itself null.
const RwChar* RpUserDataArrayGetString(const RpUserDataArray* array, RwInt32 index) {
  if (array == nullptr || array->format != rpSTRINGUSERDATA || index < 0 || index >= array->numElements)
    return nullptr;
  return static_cast<RwChar* const*>(array->data)[index];
}

// A wrong format or index is ignored without any report.
void RpUserDataArraySetInt(RpUserDataArray* array, RwInt32 index, RwInt32 value) {
  if (array == nullptr || array->format != rpINTUSERDATA || index < 0 || index >= array->numElements) return;
  static_cast<RwInt32*>(array->data)[index] = value;
}
