// The host sandbox: script-given names stay inside one folder, whatever they say.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "Source/File/File.h"
#include "Source/File/FileLocal.h"

namespace {

std::string gSandbox = "host";

// Relative, and no component climbs out: ".." anywhere is refused, whichever separator is used.
bool NameAllowed(const char* name) {
  if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\') return false;
  std::string_view rest(name);
  while (true) {
    size_t cut = rest.find_first_of("/\\");
    if (rest.substr(0, cut) == "..") return false;
    if (cut == std::string_view::npos) return true;
    rest.remove_prefix(cut + 1);
  }
}

// The runtime's modes only: r, w or a, then at most one 'b' and one '+'.
bool ModeAllowed(const char* mode) {
  if (mode == nullptr || std::strchr("rwa", mode[0]) == nullptr || mode[0] == '\0') return false;
  int b = 0, plus = 0;
  for (const char* c = mode + 1; *c != '\0'; ++c) {
    if (*c == 'b')
      ++b;
    else if (*c == '+')
      ++plus;
    else
      return false;
  }
  return b <= 1 && plus <= 1;
}

bool Writes(const char* mode) {
  return mode[0] != 'r' || std::strchr(mode, '+') != nullptr;
}

bool Below(const char* base, const char* resolved) {
  size_t n = std::strlen(base);
  return std::strncmp(resolved, base, n) == 0 &&
         (resolved[n] == '\0' || resolved[n] == '/' || base[n - 1] == '/');
}

// Symbolic links inside the sandbox must not lead out of it either: the file itself when it
// exists, else the folder it would land in, resolved, has to be inside the sandbox.
bool Inside(const std::string& path) {
  char base[PATH_MAX], resolved[PATH_MAX];
  if (realpath(gSandbox.c_str(), base) == nullptr) return false;
  if (realpath(path.c_str(), resolved) != nullptr) return Below(base, resolved);
  std::string parent = std::filesystem::path(path).parent_path().string();
  return realpath(parent.c_str(), resolved) != nullptr && Below(base, resolved);
}

// Only regular files: a folder opens on this host, but it is no file to a script.
std::FILE* OpenRegular(const std::string& path, const char* mode) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  struct stat st;
  if (f != nullptr && (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

}  // namespace

void FileHostSandboxSet(const char* dir) {
  gSandbox = dir != nullptr && dir[0] != '\0' ? dir : "host";
}

std::FILE* FileSandboxOpen(const char* name, const char* mode) {
  if (!NameAllowed(name) || !ModeAllowed(mode)) return nullptr;
  if (Writes(mode)) {
    std::error_code ec;
    std::filesystem::create_directories(gSandbox, ec);
  }
  std::string path = gSandbox + "/" + name;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return Inside(path) ? OpenRegular(path, mode) : nullptr;
}

int64_t FileMeasure(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  if (size < 0 || size > long{UINT32_MAX} || std::fseek(f, 0, SEEK_SET) != 0) return -1;
  return size;
}
