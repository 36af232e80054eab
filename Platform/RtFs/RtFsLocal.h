// The records behind the disc stand-in, shared by the files of the file-system toolkit.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/RtFs/RtFs.h"
#include "Platform/RtFs/RtFsHost.h"

// Disc error codes the stand-in meets on its own (the rest arrive through fault injection).
constexpr RwInt32 kRtFsErrorBadDisk = 6;

struct RtFsFile {
  RtFileSystem* fs = nullptr;
  std::FILE* host = nullptr;                     // null while the slot is free
  RwUInt8* buffer = nullptr;                     // this file's slice of the caller's read buffer
  RwUInt32 bufferFill = 0;                       // valid bytes in buffer
  RwUInt32 bufferPos = 0;                        // next unread byte in buffer
  const std::vector<RwUInt8>* memory = nullptr;  // the file's bytes when a memory disc plays
  long hostPos = 0;                              // host file position just past the buffered bytes
  long size = 0;                                 // bytes in the file
};

struct RtFileSystem {
  std::string root;        // the host folder that plays the disc
  std::string deviceName;  // optional name prefix, e.g. "FILE:"
  std::string name;
  RtGcnDVDErrorCallBack errorCallBack = nullptr;
  RwUInt32 fileBufferSize = 0;
  std::vector<RtFsFile> files;             // one slot per file that may be open at once
  const RtFsMemoryDisc* memory = nullptr;  // plays instead of root when set
};

inline bool RtFsFileOpenIs(const RtFsFile& f) {
  return f.host != nullptr || f.memory != nullptr;
}

// ---- lookup: a disc name to a host path, ignoring case, either separator
bool RtFsLookup(const std::string& root, const char* name, std::string* hostPath);

// ---- disc file system
bool RtFsExist(RtFileSystem* fs, const char* name);
RtFsFile* RtFsOpen(RtFileSystem* fs, const char* name);
void RtFsCloseFile(RtFsFile* file);
// Opens name into a slot the caller owns (a disc file system's free slot, or a file of its own).
RtFsFile* RtFsOpenInto(RtFileSystem* fs, RtFsFile* slot, const char* name);
// Files opened outside the slots lose their file system when it is destroyed: they read nothing.
void RtFsOwnFilesOrphan(RtFileSystem* fs);
void RtFsDestroy(RtFileSystem* fs);
// Bytes moved; short at the end of the file or after a disc error whose callback has run.
size_t RtFsRead(RtFsFile* file, void* dst, size_t bytes);
// 0 on success; positions outside the file fail and leave the position alone.
RwInt32 RtFsSeek(RtFsFile* file, long offset, RwInt32 whence);

// ---- manager: which file system a name and an open file belong to
RtFileSystem* RtFsManagerResolve(const char* name, const char** rest);
RtFsFile* RtFsManagerFileFind(void* fp);

// ---- injected faults
void RtFsFaultPoll();
RwInt32 RtFsFaultStatus();  // 0 when none is forced
// Takes one injected read error, if any.
bool RtFsFaultReadTake(RwInt32* code);
// Takes one injected close failure, if any.
bool RtFsFaultCloseTake();

// ---- asynchronous files (RtFsAsync.cpp): the renderer's file functions ask these first
bool RtFsAsyncIs(void* fp);
size_t RtFsAsyncRead(void* fp, void* dst, size_t bytes);
RwInt32 RtFsAsyncSeek(void* fp, long offset, RwInt32 whence);
RwInt32 RtFsAsyncClose(void* fp);
// A file system going away takes its asynchronous files with it: their handles then name nothing.
void RtFsAsyncOrphan(const RtFileSystem* fs);
