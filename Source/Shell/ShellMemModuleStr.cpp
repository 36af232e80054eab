// The engine heap's report helpers: module names padded for the columns, and the line sink.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Base/Log.h"
#include "Source/Shell/ShellMemLocal.h"

namespace {

// Ids 39 to 43 have no name; they and ids past the table print as an empty name.
const char* const kModuleNames[SHELL_MEM_MODULE_QTY] = {
    "VKE_MODULE_ID_UNKNOWN\t\t",
    "VKE_MODULE_ID_ACTOR\t\t",
    "VKE_MODULE_ID_AREA\t\t",
    "VKE_MODULE_ID_AUDIO\t\t",
    "VKE_MODULE_ID_CAMERA\t\t",
    "VKE_MODULE_ID_CARD\t\t",
    "VKE_MODULE_ID_CLOCK\t\t",
    "VKE_MODULE_ID_CONSOLE\t\t",
    "VKE_MODULE_ID_DATA\t\t",
    "VKE_MODULE_ID_DICT\t\t",
    "VKE_MODULE_ID_EVENT\t\t",
    "VKE_MODULE_ID_FILE\t\t",
    "VKE_MODULE_ID_FONT\t\t",
    "VKE_MODULE_ID_GROUP\t\t",
    "VKE_MODULE_ID_INPUT\t\t",
    "VKE_MODULE_ID_LAYOUT\t\t",
    "VKE_MODULE_ID_LIGHT\t\t",
    "VKE_MODULE_ID_MAP   \t\t",
    "VKE_MODULE_ID_MATRIX\t\t",
    "VKE_MODULE_ID_MODEL\t\t",
    "VKE_MODULE_ID_NODE_NET\t\t",
    "VKE_MODULE_ID_MOTION\t\t",
    "VKE_MODULE_ID_MOVIE\t\t",
    "VKE_MODULE_ID_NUM\t\t",
    "VKE_MODULE_ID_PARTICLE\t\t",
    "VKE_MODULE_ID_PRIM\t\t",
    "VKE_MODULE_ID_PROBE\t\t",
    "VKE_MODULE_ID_PVS\t\t",
    "VKE_MODULE_ID_QT\t\t",
    "VKE_MODULE_ID_QUAT\t\t",
    "VKE_MODULE_ID_RENDERSTATE\t",
    "VKE_MODULE_ID_REPLAY\t\t",
    "VKE_MODULE_ID_RIG     \t\t",
    "VKE_MODULE_ID_RTTI    \t\t",
    "VKE_MODULE_ID_SCHEDULE\t\t",
    "VKE_MODULE_ID_SCRIPT  \t\t",
    "VKE_MODULE_ID_SHELL   \t\t",
    "VKE_MODULE_ID_SKY     \t\t",
    "VKE_MODULE_ID_SPLINE  \t\t",
    "",
    "",
    "",
    "",
    "",
    "VKE_MODULE_ID_SPRITE2D\t\t",
    "VKE_MODULE_ID_SPRITE3D\t\t",
    "VKE_MODULE_ID_TEAM    \t\t",
    "VKE_MODULE_ID_TEAMDICT\t\t",
    "VKE_MODULE_ID_TEAMELEM\t\t",
    "VKE_MODULE_ID_TEAMPLYR\t\t",
    "VKE_MODULE_ID_TERRAIN \t\t",
    "VKE_MODULE_ID_TEXT     \t\t",
    "VKE_MODULE_ID_TRANSFORM\t\t",
    "VKE_MODULE_ID_TRIG     \t\t",
    "VKE_MODULE_ID_UI       \t\t",
    "VKE_MODULE_ID_UISKIN   \t\t",
    "VKE_MODULE_ID_V2D      \t\t",
    "VKE_MODULE_ID_V3D      \t\t",
    "VKE_MODULE_ID_WORLD    \t\t",
    "VKE_MODULE_ID_XTRA_RW  \t\t",
};

}  // namespace

// The destination must have room for SHELL_MEM_MODULE_STR_SIZE bytes, since that is the bound used
// here whatever the caller really passed. The result is always terminated, also for an unknown id.
void ShellMemModuleStringCopy(uint32_t module, char* moduleStrPtr) {
  // The range test comes before the table read, so id 59 still reads the last entry while 60 and
  // above take the empty string. The pointer is therefore never null when it reaches the %s below.
  const char* name = module < SHELL_MEM_MODULE_QTY ? kModuleNames[module] : "";
  // The longest entry, the RENDERSTATE one, is 26 characters with its tab, so 27 bytes with the
  // terminator fit in 32. A longer name would be cut, not overrun the buffer.
  std::snprintf(moduleStrPtr, SHELL_MEM_MODULE_STR_SIZE, "%s", name);
}

void ShellMemMsgLog(const char* format, ...) {
  char line[SHELL_MEM_LINE_SIZE];
  va_list args;
  va_start(args, format);
  // Text past 255 characters is dropped and the terminator still written, so a long report line
  // loses its tail.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The finished line goes through "%s" because it may hold percent signs of its own, which would
  // be read as conversions if it were passed as the format.
  VkLog(VK_LOG_REPORT, "%s", line);
}
