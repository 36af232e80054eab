// Disc names to host paths: components match ignoring case, '/' and '\' both separate.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string_view>

#include "Platform/RtFs/RtFsLocal.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool SameIgnoringCase(const char* entry, std::string_view part) {
  return std::string_view(entry).size() == part.size() && strncasecmp(entry, part.data(), part.size()) == 0;
}

// Moves dir down into the entry called part. An exact match wins; otherwise the smallest matching
// name, so the choice does not depend on the order the host lists the folder in.
bool Step(std::string* dir, std::string_view part) {
  std::string exact = *dir + "/" + std::string(part);
  if (Exists(exact)) {
    *dir = exact;
    return true;
  }
  DIR* d = opendir(dir->c_str());
  if (d == nullptr) return false;
  std::string best;
  while (const dirent* e = readdir(d)) {
    if (SameIgnoringCase(e->d_name, part) && (best.empty() || best > e->d_name)) best = e->d_name;
  }
  closedir(d);
  if (best.empty()) return false;
  *dir += "/" + best;
  return true;
}

}  // namespace

bool RtFsLookup(const std::string& root, const char* name, std::string* hostPath) {
  std::string_view rest(name);
  std::string path = root;
  bool any = false;
  while (!rest.empty()) {
    size_t cut = rest.find_first_of("/\\");
    std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == ".." || !Step(&path, part)) return false;  // the disc has nothing above its root
    any = true;
  }
  if (!any) return false;
  *hostPath = path;
  return true;
}
