// The renderer's file functions, dispatched through the installed file interface.
#include "Platform/Rw/RwFile.h"

namespace {

// Forwards file calls through a replaceable table of functions. Until other functions are
// installed through RwOsGetFileInterface, stubs report that nothing exists, opens or reads, so the
// wrappers call table entries without testing them for null. The wrappers turn away null arguments
// with the same failure values the stubs give.
RwBool NoExist(const RwChar*) {
  return FALSE;
}
void* NoOpen(const RwChar*, const RwChar*) {
  return nullptr;
}
RwInt32 NoClose(void*) {
  return -1;
}
size_t NoRead(void*, size_t, size_t, void*) {
  return 0;
}
RwInt32 NoSeek(void*, long, RwInt32) {
  return -1;
}

// Kept apart from the live table so that RwOsFileInterfaceReset can restore it.
constexpr RwFileFunctions kNoFiles = {NoExist, NoOpen, NoClose, NoRead, NoSeek};
RwFileFunctions gFileFunctions = kNoFiles;

void* NoWriteOpen(const RwChar*) {
  return nullptr;
}
size_t NoWrite(const void*, size_t, size_t, void*) {
  return 0;
}
RwFileWriteFunctions gWriteFunctions = {NoWriteOpen, NoWrite, NoClose};

}  // namespace

RwFileFunctions* RwOsGetFileInterface() {
  // This is the live table itself, so a changed entry takes effect on the next call.
  return &gFileFunctions;
}
void RwOsFileInterfaceReset() {
  gFileFunctions = kNoFiles;
}

RwFileWriteFunctions* RwOsGetFileWriteInterface() {
  return &gWriteFunctions;
}

RwBool RwFexist(const RwChar* name) {
  return name != nullptr && gFileFunctions.rwfexist(name);
}

void* RwFopen(const RwChar* name, const RwChar* access) {
  if (name == nullptr || access == nullptr) return nullptr;
  return gFileFunctions.rwfopen(name, access);
}

RwInt32 RwFclose(void* fp) {
  return fp != nullptr ? gFileFunctions.rwfclose(fp) : -1;
}

size_t RwFread(void* addr, size_t size, size_t count, void* fp) {
  if (addr == nullptr || fp == nullptr) return 0;
  return gFileFunctions.rwfread(addr, size, count, fp);
}

RwInt32 RwFseek(void* fp, long offset, RwInt32 whence) {
  return fp != nullptr ? gFileFunctions.rwfseek(fp, offset, whence) : -1;
}
