// Textures (a named, reference-counted raster with filtering and addressing) and dictionaries.
#pragma once

#include "Platform/Rw/RwPluginRegistry.h"
#include "Platform/Rw/RwTypes.h"

struct RwTexture;
struct RwTexDictionary;

using RwTextureCallBack = RwTexture* (*)(RwTexture* texture, void* data);

constexpr RwInt32 rwTEXTUREBASENAMELENGTH = 32;

// One reference, no dictionary; the texture owns the raster from now on.
RwTexture* RwTextureCreate(RwRaster* raster);
// Drops one reference; at zero the texture leaves its dictionary and destroys its raster.
RwBool RwTextureDestroy(RwTexture* texture);
RwTexture* RwTextureAddRef(RwTexture* texture);
RwInt32 RwTextureGetRefCount(const RwTexture* texture);
// The texture's raster, null once that raster was destroyed elsewhere.
RwRaster* RwTextureGetRaster(const RwTexture* texture);
// Takes the new raster without destroying the old one (its owner replaces it).
RwTexture* RwTextureSetRaster(RwTexture* texture, RwRaster* raster);
// Names longer than 31 characters are cut.
RwTexture* RwTextureSetName(RwTexture* texture, const RwChar* name);
const RwChar* RwTextureGetName(const RwTexture* texture);
RwTexture* RwTextureSetMaskName(RwTexture* texture, const RwChar* name);
const RwChar* RwTextureGetMaskName(const RwTexture* texture);
// Filter in bits 0-7, U addressing in bits 8-11, V in bits 12-15 (the texture chunk's word).
RwTexture* RwTextureSetFilterAddressing(RwTexture* texture, RwUInt32 filterAddressing);
RwUInt32 RwTextureGetFilterAddressing(const RwTexture* texture);
// The word's parts as render-state values; a V addressing of 0 takes the U addressing.
RwUInt32 RwTextureGetFilterMode(const RwTexture* texture);
RwUInt32 RwTextureGetAddressingU(const RwTexture* texture);
RwUInt32 RwTextureGetAddressingV(const RwTexture* texture);
RwTexDictionary* RwTextureGetDictionary(const RwTexture* texture);
// Finds the texture by name in the current dictionary and takes a reference; null when absent.
RwTexture* RwTextureRead(const RwChar* name, const RwChar* maskName);

// Before the first texture exists: size bytes of plugin data in every texture (RwPluginRegistry.h).
RwInt32 RwTextureRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                                RwPluginObjectDestructor destruct, RwPluginObjectCopy copy);
RwInt32 RwTextureRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                      RwPluginDataChunkWriteCallBack write,
                                      RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RwTextureGetPluginOffset(RwUInt32 pluginId);
RwBool RwTextureStreamReadPlugins(RwStream* stream, RwUInt32 length, RwTexture* object);
// One extension chunk of a texture whose header was read already (unknown ids are skipped).
RwBool RwTextureStreamReadPluginChunk(RwStream* stream, RwUInt32 pluginId, RwUInt32 length,
                                      RwTexture* object);
RwUInt32 RwTextureStreamGetPluginsSize(const RwTexture* object);
RwBool RwTextureStreamWritePlugins(RwStream* stream, const RwTexture* object);

RwTexDictionary* RwTexDictionaryCreate();
// Drops the dictionary's hold on every texture still inside (RwTextureDestroy on each); a texture
// referenced elsewhere lives on outside any dictionary. The current dictionary becomes none.
RwBool RwTexDictionaryDestroy(RwTexDictionary* dict);
// Moves the texture from its present dictionary.
RwTexture* RwTexDictionaryAddTexture(RwTexDictionary* dict, RwTexture* texture);
RwTexture* RwTexDictionaryRemoveTexture(RwTexture* texture);
RwTexture* RwTexDictionaryFindNamedTexture(RwTexDictionary* dict, const RwChar* name);
// Safe while the callback moves the visited texture out; a null return ends the visit.
RwTexDictionary* RwTexDictionaryForAllTextures(RwTexDictionary* dict, RwTextureCallBack cb, void* data);
RwInt32 RwTexDictionaryCount(const RwTexDictionary* dict);
RwTexDictionary* RwTexDictionarySetCurrent(RwTexDictionary* dict);
RwTexDictionary* RwTexDictionaryGetCurrent();
