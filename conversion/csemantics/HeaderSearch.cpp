#include "csemantics/HeaderSearch.h"

#include <cctype>
#include <utility>

namespace tavrin::csemantics {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Whether `path` names a file without a folder to start from: it begins
// with a separator, or with a drive ("C:").
bool isWholePath(std::string_view path) {
  if (!path.empty() && isSeparator(path[0])) return true;
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// The folder of `file`, with its last separator, or "" for a bare name.
std::string_view folderOf(std::string_view file) {
  const std::size_t last = file.find_last_of("/\\");
  return last == std::string_view::npos ? std::string_view() : file.substr(0, last + 1);
}

std::string joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !isSeparator(path.back())) path += '/';
  path += name;
  return path;
}

}  // namespace

std::string normalPath(std::string_view path) {
  // The start that stays as it is: a drive, and the separators that make a
  // path whole ("/", "//server").
  std::string start;
  std::size_t at = 0;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    start.append(path.substr(0, 2));
    at = 2;
  }
  if (at < path.size() && isSeparator(path[at])) {
    // "//server/share" keeps both separators when no drive comes before.
    const bool network = at == 0 && path.size() > 1 && isSeparator(path[1]);
    start += network ? "//" : "/";
    at += network ? 2 : 1;
  }
  const bool whole = !start.empty() && isSeparator(start.back());
  std::vector<std::string_view> parts;
  while (at <= path.size()) {
    std::size_t end = at;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!whole) {
        parts.push_back(part);  // above a relative start: kept; above the root: nothing
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string normal = start;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normal += '/';
    normal.append(parts[i]);
  }
  return normal;
}

std::vector<std::string> HeaderSearch::candidates(std::string_view name, bool quoted,
                                                  std::string_view includer) const {
  if (isWholePath(name)) return {normalPath(name)};
  std::vector<std::string> paths;
  if (quoted) paths.push_back(normalPath(joined(folderOf(includer), name)));
  for (const std::string& directory : directories_) paths.push_back(normalPath(joined(directory, name)));
  return paths;
}

}  // namespace tavrin::csemantics
