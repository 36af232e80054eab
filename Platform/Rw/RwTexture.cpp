// Texture records and the dictionaries that list them.
#include "Platform/Rw/RwTexture.h"

#include <cstdio>
#include <cstring>

#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwRaster.h"

// Reference-counted textures are kept in doubly linked dictionaries, with one plugin registry
// extending every texture and one current dictionary serving lookups by name. A texture starts
// with one reference; adding it to a dictionary takes no further one, so the dictionary takes over
// the creator's reference and drops it when destroyed. A texture is in at most one dictionary at a
// time. The last release unlinks it, destroys its raster if the handle still resolves, runs the
// plugin destructors and frees the memory.
struct RwTexture {
  RwUInt32 raster;  // handle: the raster may be destroyed by whoever replaced it
  RwTexDictionary* dict;
  RwTexture* prev;
  RwTexture* next;
  RwChar name[rwTEXTUREBASENAMELENGTH];
  RwChar mask[rwTEXTUREBASENAMELENGTH];
  RwUInt32 filterAddressing;
  RwInt32 refCount;
};

struct RwTexDictionary {
  RwTexture* first;
  RwTexture* last;  // textures keep the order they were added in (stream order)
  RwInt32 count;
};

namespace {

constexpr RwUInt32 kTextureHint = rwMEMHINTDUR_EVENT | 0x06;
constexpr RwUInt32 kDictionaryHint = rwMEMHINTDUR_EVENT | 0x16;
constexpr RwUInt32 kDefaultFilterAddressing = 0x1102;  // linear, wrap, wrap
RwTexDictionary* gCurrent = nullptr;

// Built on first use, so registration works even from another file's static initialisers, and
// never deleted, so it outlasts static destruction.
RwPluginRegistry& Plugins() {
  static RwPluginRegistry* registry = new RwPluginRegistry(sizeof(RwTexture));
  return *registry;
}

// Takes the texture out of its list and mends first, last and count. It leaves the reference count
// alone and does nothing for a texture in no dictionary.
void Unlink(RwTexture* t) {
  RwTexDictionary* d = t->dict;
  if (d == nullptr) return;
  if (t->prev != nullptr)
    t->prev->next = t->next;
  else
    d->first = t->next;
  if (t->next != nullptr)
    t->next->prev = t->prev;
  else
    d->last = t->prev;
  t->prev = t->next = nullptr;
  t->dict = nullptr;
  --d->count;
}

// Cuts long names to fit and always ends them with a zero; a null name is stored as an empty one.
void CopyName(RwChar* out, const RwChar* in) {
  std::snprintf(out, rwTEXTUREBASENAMELENGTH, "%s", in != nullptr ? in : "");
}

}  // namespace

RwTexture* RwTextureCreate(RwRaster* raster) {
  // The size comes from the registry, not from sizeof(RwTexture), to make room for plugin data.
  // Zeroed memory also gives empty names and null links.
  RwTexture* t = static_cast<RwTexture*>(RwCalloc(1, Plugins().ObjectSize(), kTextureHint));
  if (t == nullptr) return nullptr;
  // Plugin constructors run before the raster, filter and reference count are set, so they see
  // those fields as zero.
  if (!Plugins().Construct(t)) {
    RwFree(t);
    return nullptr;
  }
  t->raster = RwRasterGetHandle(raster);
  t->filterAddressing = kDefaultFilterAddressing;
  t->refCount = 1;
  return t;
}

RwBool RwTextureDestroy(RwTexture* texture) {
  if (texture == nullptr) return FALSE;
  // TRUE here means only that one reference was dropped; the texture lives on and stays in its
  // dictionary.
  if (--texture->refCount > 0) return TRUE;
  Unlink(texture);
  // Resolving the handle first covers a raster that has already been destroyed elsewhere. Plugin
  // destructors run after this, so they cannot count on the raster.
  if (RwRaster* r = RwRasterFromHandle(texture->raster)) RwRasterDestroy(r);
  Plugins().Destruct(texture);
  RwFree(texture);
  return TRUE;
}

RwTexture* RwTextureAddRef(RwTexture* texture) {
  if (texture != nullptr) ++texture->refCount;
  return texture;
}

RwInt32 RwTextureGetRefCount(const RwTexture* texture) {
  return texture ? texture->refCount : 0;
}

RwRaster* RwTextureGetRaster(const RwTexture* texture) {
  return texture ? RwRasterFromHandle(texture->raster) : nullptr;
}

RwTexture* RwTextureSetRaster(RwTexture* texture, RwRaster* raster) {
  if (texture == nullptr || RwHostFailCheck("RwTextureSetRaster")) return nullptr;
  // The previous raster is not destroyed; whoever replaces it must deal with it.
  texture->raster = RwRasterGetHandle(raster);
  return texture;
}

RwTexture* RwTextureSetName(RwTexture* texture, const RwChar* name) {
  if (texture != nullptr) CopyName(texture->name, name);
  return texture;
}

const RwChar* RwTextureGetName(const RwTexture* texture) {
  return texture ? texture->name : nullptr;
}

RwTexture* RwTextureSetMaskName(RwTexture* texture, const RwChar* name) {
  if (texture != nullptr) CopyName(texture->mask, name);
  return texture;
}

const RwChar* RwTextureGetMaskName(const RwTexture* texture) {
  return texture ? texture->mask : nullptr;
}

RwTexture* RwTextureSetFilterAddressing(RwTexture* texture, RwUInt32 filterAddressing) {
  if (texture != nullptr) texture->filterAddressing = filterAddressing;
  return texture;
}

RwUInt32 RwTextureGetFilterAddressing(const RwTexture* texture) {
  return texture ? texture->filterAddressing : 0;
}

RwUInt32 RwTextureGetFilterMode(const RwTexture* texture) {
  return RwTextureGetFilterAddressing(texture) & 0xFF;
}

RwUInt32 RwTextureGetAddressingU(const RwTexture* texture) {
  return (RwTextureGetFilterAddressing(texture) >> 8) & 0xF;
}

RwUInt32 RwTextureGetAddressingV(const RwTexture* texture) {
  // A zero V field means "same as U": 0x0302 gives 3 for both directions, while the default 0x1102
  // gives 1 for each.
  RwUInt32 v = (RwTextureGetFilterAddressing(texture) >> 12) & 0xF;
  return v != 0 ? v : RwTextureGetAddressingU(texture);
}

RwTexDictionary* RwTextureGetDictionary(const RwTexture* texture) {
  return texture ? texture->dict : nullptr;
}

// Loads nothing: it searches the current dictionary and ignores the second name. A found texture
// gains a reference that the caller must release with RwTextureDestroy; no match gives null.
RwTexture* RwTextureRead(const RwChar* name, const RwChar*) {
  return RwTextureAddRef(RwTexDictionaryFindNamedTexture(gCurrent, name));
}

RwTexDictionary* RwTexDictionaryCreate() {
  if (RwHostFailCheck("RwTexDictionaryCreate")) return nullptr;
  return static_cast<RwTexDictionary*>(RwCalloc(1, sizeof(RwTexDictionary), kDictionaryHint));
}

RwBool RwTexDictionaryDestroy(RwTexDictionary* dict) {
  if (dict == nullptr || RwHostFailCheck("RwTexDictionaryDestroy")) return FALSE;
  while (RwTexture* t = dict->first) {
    // Unlinking first matters for textures with other holders. RwTextureDestroy would leave them
    // listed, and the loop would come back to the same texture and take away references it does
    // not own. Such textures survive without a dictionary.
    Unlink(t);
    RwTextureDestroy(t);
  }
  // Keeps later lookups from using a freed dictionary.
  if (gCurrent == dict) gCurrent = nullptr;
  RwFree(dict);
  return TRUE;
}

RwTexture* RwTexDictionaryAddTexture(RwTexDictionary* dict, RwTexture* texture) {
  if (dict == nullptr || texture == nullptr || RwHostFailCheck("RwTexDictionaryAddTexture")) return nullptr;
  // Moves the texture out of any earlier dictionary. Adding it again to the same one moves it to
  // the end and leaves the count unchanged.
  Unlink(texture);
  texture->dict = dict;
  texture->prev = dict->last;
  if (dict->last != nullptr)
    dict->last->next = texture;
  else
    dict->first = texture;
  dict->last = texture;
  ++dict->count;
  return texture;
}

// The reference the dictionary held passes to the caller, who must add the texture elsewhere or
// destroy it.
RwTexture* RwTexDictionaryRemoveTexture(RwTexture* texture) {
  if (texture == nullptr || texture->dict == nullptr) return nullptr;
  Unlink(texture);
  return texture;
}

RwTexture* RwTexDictionaryFindNamedTexture(RwTexDictionary* dict, const RwChar* name) {
  if (dict == nullptr || name == nullptr) return nullptr;
  for (RwTexture* t = dict->first; t != nullptr; t = t->next) {
    // Compares no more characters than CopyName can store, so a name that was cut short is still
    // found by its full form. Case matters, and among equal names the earliest added wins.
    if (std::strncmp(t->name, name, rwTEXTUREBASENAMELENGTH - 1) == 0) return t;
  }
  return nullptr;
}

RwTexDictionary* RwTexDictionaryForAllTextures(RwTexDictionary* dict, RwTextureCallBack cb, void* data) {
  if (dict == nullptr || cb == nullptr) return nullptr;
  for (RwTexture* t = dict->first; t != nullptr;) {
    // Read before the callback, which may therefore remove or destroy its own texture. The
    // following texture must survive the call and stay in this list.
    RwTexture* next = t->next;
    // A null result stops the walk early, yet the function still returns dict, so callers cannot
    // tell the two endings apart.
    if (cb(t, data) == nullptr) break;
    t = next;
  }
  return dict;
}

RwInt32 RwTexDictionaryCount(const RwTexDictionary* dict) {
  return dict ? dict->count : 0;
}

RwTexDictionary* RwTexDictionarySetCurrent(RwTexDictionary* dict) {
  // No reference or ownership is taken; null leaves RwTextureRead with nothing to find.
  gCurrent = dict;
  return dict;
}

RwTexDictionary* RwTexDictionaryGetCurrent() {
  return gCurrent;
}

RwInt32 RwTextureRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                                RwPluginObjectDestructor destruct, RwPluginObjectCopy copy) {
  return Plugins().Register(size, pluginId, construct, destruct, copy);
}

RwInt32 RwTextureRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                      RwPluginDataChunkWriteCallBack write,
                                      RwPluginDataChunkGetSizeCallBack getSize) {
  return Plugins().RegisterStream(pluginId, read, write, getSize);
}

RwInt32 RwTextureGetPluginOffset(RwUInt32 pluginId) {
  return Plugins().OffsetOf(pluginId);
}

RwBool RwTextureStreamReadPlugins(RwStream* stream, RwUInt32 length, RwTexture* object) {
  // A null object fails before the registry is called, so nothing is read and the stream stays
  // where it was.
  return object != nullptr && Plugins().StreamRead(stream, length, object) ? TRUE : FALSE;
}

RwBool RwTextureStreamReadPluginChunk(RwStream* stream, RwUInt32 pluginId, RwUInt32 length,
                                      RwTexture* object) {
  return object != nullptr && Plugins().StreamReadChunk(stream, pluginId, length, object) ? TRUE : FALSE;
}

RwUInt32 RwTextureStreamGetPluginsSize(const RwTexture* object) {
  return object ? Plugins().StreamSize(object) : 0;
}

RwBool RwTextureStreamWritePlugins(RwStream* stream, const RwTexture* object) {
  return object != nullptr && Plugins().StreamWrite(stream, object) ? TRUE : FALSE;
}
