// The File module's script globals.
#include "Source/File/File.h"
#include "Source/File/FileLocal.h"
#include "Source/Script/ScriptCallIn.h"

// Puts the File module's operations within reach of scripts. The letters before '>' stand for the
// arguments and the one after it for the result, so each text must change together with its
// function's signature.
void VkiFileModuleRegister() {
  VkiScriptCallInReg(VkeFileIoOpen, "VkgFileIoOpen", "ss>a");
  VkiScriptCallInReg(VkeFileIoClose, "VkgFileIoClose", "a>i");
  VkiScriptCallInReg(VkeFileIoEof, "VkgFileIoEof", "a>i");
  VkiScriptCallInReg(VkeFileIoExist, "VkgFileIoExist", "s>?");
  VkiScriptCallInReg(VkeFileIoFlush, "VkgFileIoFlush", "a>i");
  VkiScriptCallInReg(VkeFileIoGets, "VkgFileIoGets", "sia>s");
  VkiScriptCallInReg(VkeFileIoPuts, "VkgFileIoPuts", "sa>i");
  VkiScriptCallInReg(VkeFileIoRead, "VkgFileIoRead", "aiia>i");
  VkiScriptCallInReg(VkeFileIoWrite, "VkgFileIoWrite", "aiia>i");
  VkiScriptCallInReg(VkeFileIoSeek, "VkgFileIoSeek", "aii>i");
  VkiScriptCallInReg(VkeFileIoTell, "VkgFileIoTell", "a>i");
  // Bound to the wrapper, not to VkeFileLoad: the wrapper enters the loaded block in the table
  // that FileScriptBufferFits checks.
  VkiScriptCallInReg(FileLoadForScript, "VkgFileLoad", "sa>a");
  VkiScriptCallInReg(VkeFilePathMake, "VkgFilePathMake", "s>s");
  VkiScriptCallInReg(VkeFilePathPlatExtAdd, "VkgFilePathPlatExtAdd", ">s");
  // Answers 0 for an empty file as well as for a failure.
  VkiScriptCallInReg(VkeFileSizeGet, "VkgFileSizeGet", "s>I");
  VkiScriptCallInReg(VkeFileSystemPathSet, "VkgFileSystemPathSet", "ss");
}
