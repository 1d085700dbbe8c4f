// HeaderSearch: where `#include` finds a header, as a compiler looks for it.
//
//   HeaderSearch search({"inc", "/opt/lib/include"}, readFromDisk);
//   search.candidates("cfg.h", true, "src/main.h")
//     -> "src/cfg.h", "inc/cfg.h", "/opt/lib/include/cfg.h"
//   search.candidates("cfg.h", false, "src/main.h")
//     -> "inc/cfg.h", "/opt/lib/include/cfg.h"
//
// `#include "x.h"` is looked for beside the file that includes it first,
// then in each folder given (a compiler's -I, in order); `#include <x.h>` in
// the folders alone. A name that is a whole path ("/usr/x.h", "C:\x.h",
// "\\server\x.h") is that path and nothing else. Paths are UTF-8, with `/`
// or `\` between folders; each candidate is made lexically normal ("a/./b/../c.h"
// is "a/c.h"), so that one file reached by two spellings is known as one
// file: the reader reads a header once where its guard or `#pragma once`
// says so.
//
// The files themselves come through `FileReader`, which the caller gives:
// the command line reads the disk, a test a table in memory, and the window,
// which converts pasted text and has no file, none at all. The search itself
// touches nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/Text.h"

namespace tavrin::csemantics {

class HeaderSearch {
 public:
  // The text of the file at `path` as the reader reads it (code page 936),
  // or nullopt when there is no such file. It may throw to stop the
  // conversion (a file that is there but is no text); the reader does not
  // catch.
  using FileReader = std::function<std::optional<Text>(const std::string& path)>;

  HeaderSearch(std::vector<std::string> directories, FileReader read)
      : directories_(std::move(directories)), read_(std::move(read)) {}

  // The paths that `#include "name"` (`quoted`) or `#include <name>` in the
  // file at `includer` looks at, in order; `includer` is "" for a text
  // without a file (standard input): its folder is the current one.
  [[nodiscard]] std::vector<std::string> candidates(std::string_view name, bool quoted,
                                                    std::string_view includer) const;

  // The file at `path`, one of the candidates.
  [[nodiscard]] std::optional<Text> read(const std::string& path) const { return read_(path); }

 private:
  std::vector<std::string> directories_;
  FileReader read_;
};

// `path` lexically normal: `.` folders dropped, `folder/..` removed, `\` made
// `/`; a `..` that climbs above a relative path's start is kept.
[[nodiscard]] std::string normalPath(std::string_view path);

}  // namespace tavrin::csemantics
