// PpTokenizer: translation phases 1 to 3 of C, over code page 936 text.
//
//   spliceLines("#define A 1 \\\r\n + 2")  ->  "#define A 1  + 2", one splice
//   PpLexer lexer(text); lexer.next() ...   ->  # define A 1 + 2 <End>
//
// A line ends, as in GCC, at a line feed, a carriage return, or the two
// together (CR LF is one line end); files may mix them.
//
// `spliceLines` removes every backslash-newline (a backslash followed by
// optional blanks and a line end, as GCC accepts it); a text without one is
// not copied. A two-byte character of code page 936 is always stepped over
// whole, so that its second byte, which may be 0x5C, is never taken for a
// backslash; the same holds in the lexer for quotes and slashes.
//
// `PpLexer` cuts the spliced text into preprocessing tokens. Comments count as
// white space: `/* */` across lines, `//` to the line end. A string or
// character literal ends at its closing quote or, unterminated, at the line
// end. An unterminated `/*` runs to the end of the text, as in C, and the
// lexer remembers that it met one. It keeps the text of the comments it
// skips since `takeComments` was last called, for the definition reader.
// Nothing here recurses; every step moves forward.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csemantics/PpToken.h"
#include "text/CodePage936.h"

namespace tavrin::csemantics {

struct SplicedText {
  // The spliced text: `source` itself when it has no backslash-newline (no
  // copy is made), else `*joined`, which moves with the SplicedText and keeps
  // its bytes where they are.
  std::string_view text;
  std::unique_ptr<std::string> joined;
  // Offsets in `text` at which a backslash-newline was removed, ascending.
  std::vector<std::size_t> splices;
};

[[nodiscard]] SplicedText spliceLines(std::string_view source);

// Whether a two-byte character of code page 936 begins at `at`, as a C
// compiler reads the source (text/CodePage936.h says why that differs from
// Easy Language's rule).
[[nodiscard]] inline bool startsDoubleByte(std::string_view bytes, std::size_t at) {
  return startsGbkCharacter(bytes, at);
}

class PpLexer {
 public:
  // With `newlines`, line ends come out as Newline tokens; without, they are
  // white space like any other.
  explicit PpLexer(std::string_view text, bool newlines = true) : text_(text), newlines_(newlines) {}

  // Starts at `start` of `text`; with `keepComments` false, the comments
  // skipped are not kept (a reader that does not need them saves the copies).
  PpLexer(std::string_view text, std::size_t start, bool newlines, bool keepComments)
      : text_(text), newlines_(newlines), keepComments_(keepComments), pos_(start) {}

  // The next token; End at the end, and End again after it.
  PpToken next();

  // Skips the rest of the current line without making tokens, past its line
  // end; literals and comments are still honoured.
  void skipLine();

  // The same, but stops before the line end, so that Newline comes next.
  // The comments met are kept as `next` keeps them.
  void skipToLineEnd();

  // Whether an unterminated `/*` was met.
  [[nodiscard]] bool metUnterminatedComment() const { return unterminatedComment_; }

  // The comments skipped since the last call, their delimiters removed;
  // they view the text.
  std::vector<std::string_view> takeComments() { return std::exchange(comments_, {}); }
  // Whether the comments skipped from here on are kept.
  void keepComments(bool keep) { keepComments_ = keep; }

  [[nodiscard]] std::size_t position() const { return pos_; }

  // Continues at `position`, where a token ends, for a reader that has read
  // the text before it without the lexer.
  void seek(std::size_t position) { pos_ = position; }

 private:
  // Skips blanks and comments (and line ends unless they are tokens); true if
  // anything was skipped.
  bool skipSpace();
  [[nodiscard]] bool startsComment() const {
    return text_[pos_] == '/' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == '/' || text_[pos_ + 1] == '*');
  }
  void skipComment();  // the `//` or `/*` comment at the position
  void skipBlockComment();
  // From the opening quote to after the closing one; false if the line or
  // the text ends first.
  bool skipLiteral(char quote);
  PpToken lexLiteral(std::size_t start, std::size_t prefixLength, PpKind kind);

  std::string_view text_;
  bool newlines_;
  bool keepComments_ = true;
  std::size_t pos_ = 0;
  bool unterminatedComment_ = false;
  std::vector<std::string_view> comments_;
};

// All the tokens of `text`, line ends as white space, without End.
[[nodiscard]] std::vector<PpToken> tokenize(std::string_view text);

// Whether a byte can be part of an identifier (a letter, a digit, _ or $);
// bytes of two-byte characters are handled by the lexer.
inline constexpr std::array<bool, 256> kIdentifierBytes = [] {
  std::array<bool, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    bytes[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                         (c >= '0' && c <= '9') || c == '_' || c == '$';
  }
  return bytes;
}();

[[nodiscard]] inline bool isIdentifierByte(char c) { return kIdentifierBytes[static_cast<unsigned char>(c)]; }

// Whether a byte is white space within a line for the lexer: a carriage
// return is a line end, not a blank.
inline constexpr std::array<bool, 256> kLineBlankBytes = [] {
  std::array<bool, 256> blanks{};
  for (const char c : {' ', '\t', '\v', '\f'}) blanks[static_cast<unsigned char>(c)] = true;
  return blanks;
}();

[[nodiscard]] inline bool isLineBlankByte(char c) { return kLineBlankBytes[static_cast<unsigned char>(c)]; }

// The number of line ends in `text`: line feeds, and carriage returns that
// no line feed follows.
[[nodiscard]] std::size_t countLineEnds(std::string_view text);

}  // namespace tavrin::csemantics
