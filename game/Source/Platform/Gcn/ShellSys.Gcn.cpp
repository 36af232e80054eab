// The console entry point, preceded on the host by the host options.
#include <cstdio>

#include "Platform/Card/CardHost.h"
#include "Platform/Dvd/Dvd.h"
#include "Platform/Host/Host.h"
#include "Platform/Os/Os.h"
#include "Platform/Pad/PadInput.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Platform/Vi/Vi.h"
#include "Base/Log.h"
#include "Source/Common/Main.h"
#include "Source/File/File.h"
#include "Source/Shell/Shell.h"

int main(int argc, char** argv) {
  switch (HostOptionsParse(argc, argv, stdout)) {
    case HOST_PARSE_EXIT:
      return HOST_EXIT_OK;
    case HOST_PARSE_ERROR:
      return HOST_EXIT_USAGE;
    case HOST_PARSE_RUN:
      break;
  }
  if (!HostOptionsCheck()) return HOST_EXIT_USAGE;
  if (!HostOptionsGet().input.empty() && !PADHostInputLoad(HostOptionsGet().input.c_str(), stderr))
    return HOST_EXIT_USAGE;
  if (HostOptionsGet().discDir.empty()) HostOptionsGet().discDir = VK_SAMPLE_DISC_DIR;
  if (HostOptionsGet().logReports) VkLogSinkSet(VK_LOG_REPORT, VkLogStderrSink);
  HostSignalsInstall();
  FileHostSandboxSet(HostOptionsGet().hostDir.c_str());
  if (!HostOptionsGet().discFaults.empty()) RtFsHostControlFileSet(HostOptionsGet().discFaults.c_str());
  if (!HostOptionsGet().cardFaults.empty()) CARDHostControlFileSet(HostOptionsGet().cardFaults.c_str());

  VkeShellClear();
  OSInit();
  DVDInit();
  VIInit();
  VkeShellPlatformIdSet(4);
  VkeFileSystemPathSet("", "GCN");
  MainEntry();
  // Only a run that never showed a screen gets here (the console's quit otherwise presents until
  // a reset ends the process, with the same status).
  VkLogFlush();
  return HostExitStatusGet();
}
