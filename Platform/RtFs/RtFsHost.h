// Host controls of the disc stand-in: which folder plays the disc, and injected disc faults.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Platform/Rw/RwTypes.h"

// The folder that plays the disc for file systems made after this call; null or "" falls back to
// the host option's disc folder, then to the current directory.
void RtFsHostRootSet(const char* dir);

// A disc held in memory, for runs that must touch no host files (the loader's fuzz target): one
// image of the whole folder, file names as the disc spells them ('/' or '\' between parts),
// matched ignoring case as on a host folder.
struct RtFsMemoryDisc {
  std::map<std::string, std::vector<RwUInt8>> files;  // keyed by RtFsMemoryName
};
// The key a disc name has in a memory disc: lower case, parts joined by '/', "." parts dropped;
// "" for a name that climbs above the root or names nothing.
std::string RtFsMemoryName(const char* name);
// File systems made after this call play the memory disc (null: the folder again). The image must
// outlive them; its files may change between reads but not while one of them is open.
void RtFsHostMemoryDiscSet(const RtFsMemoryDisc* disc);

// Force the status every disc file system reports; 0 gives back the natural one (READY).
void RtFsHostStatusSet(RwInt32 status);
// The next `reads` reads (-1: every read until cleared) each meet one disc error `code`: the
// error callback runs once inside the read, and the read then completes short, moving nothing.
void RtFsHostReadErrorSet(RwInt32 code, RwInt32 reads);
// The next `closes` file closes (-1: every one until cleared) close the file but report failure.
void RtFsHostCloseErrorSet(RwInt32 closes);
void RtFsHostFaultsClear();

// A control file for trying the error screens by hand in a running game: lines "status N" (the
// status stands while the line is there), "status N PRESENTS" (it stands for that many presented
// frames from when the file was read, then the disc is ready again) and "error N" (every read
// fails with N while the line is there); "#" starts a comment anywhere. It is read again whenever
// it changes, at every status query and file open; a missing file means no faults, a bad line is
// reported and skipped. Null stops it.
void RtFsHostControlFileSet(const char* path);
// Reads a control file as the game would; false with "line N: reason" for the first bad line (or
// why it cannot be read).
bool RtFsHostControlFileCheck(const char* path, std::string* why);
