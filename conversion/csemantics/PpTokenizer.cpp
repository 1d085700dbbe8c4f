#include "csemantics/PpTokenizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tavrin::csemantics {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// C's punctuators, grouped by their first byte and longest first in each
// group, so that the first match in a group is the longest. A digraph has
// the meaning of the punctuator it stands for; its own spelling is kept
// apart (PpToken::spelling).
struct Punctuator {
  std::string_view written;
  Punct meaning;
};
constexpr std::array<Punctuator, 54> kPunctuators = {{
    {"%:%:", Punct::HashHash}, {"%=", Punct::PercentAssign}, {"%>", Punct::RightBrace},
    {"%:", Punct::Hash}, {"%", Punct::Percent},
    {"...", Punct::Ellipsis}, {".", Punct::Dot},
    {"<<=", Punct::ShiftLeftAssign}, {"<<", Punct::ShiftLeft}, {"<=", Punct::LessEqual},
    {"<:", Punct::LeftBracket}, {"<%", Punct::LeftBrace}, {"<", Punct::Less},
    {">>=", Punct::ShiftRightAssign}, {">>", Punct::ShiftRight}, {">=", Punct::GreaterEqual},
    {">", Punct::Greater},
    {"->", Punct::Arrow}, {"--", Punct::MinusMinus}, {"-=", Punct::MinusAssign}, {"-", Punct::Minus},
    {"++", Punct::PlusPlus}, {"+=", Punct::PlusAssign}, {"+", Punct::Plus},
    {"==", Punct::Equal}, {"=", Punct::Assign},
    {"!=", Punct::NotEqual}, {"!", Punct::Bang},
    {"&&", Punct::AmpAmp}, {"&=", Punct::AmpAssign}, {"&", Punct::Amp},
    {"||", Punct::PipePipe}, {"|=", Punct::PipeAssign}, {"|", Punct::Pipe},
    {"*=", Punct::StarAssign}, {"*", Punct::Star},
    {"/=", Punct::SlashAssign}, {"/", Punct::Slash},
    {"^=", Punct::CaretAssign}, {"^", Punct::Caret},
    {"##", Punct::HashHash}, {"#", Punct::Hash},
    {":>", Punct::RightBracket}, {":", Punct::Colon},
    {"[", Punct::LeftBracket}, {"]", Punct::RightBracket}, {"(", Punct::LeftParen},
    {")", Punct::RightParen}, {"{", Punct::LeftBrace}, {"}", Punct::RightBrace},
    {"~", Punct::Tilde}, {"?", Punct::Question}, {";", Punct::Semicolon}, {",", Punct::Comma},
}};

// Each punctuator is written as its meaning's usual spelling or as its
// digraph, and every meaning can be written.
constexpr bool spellingsAgree() {
  std::array<bool, static_cast<std::size_t>(Punct::kCount)> written{};
  for (const Punctuator& punctuator : kPunctuators) {
    const auto meaning = static_cast<std::size_t>(punctuator.meaning);
    if (punctuator.written != kPunctSpellings[meaning] &&
        punctuator.written != digraphSpelling(punctuator.meaning)) {
      return false;
    }
    written[meaning] = true;
  }
  for (std::size_t i = 1; i < written.size(); ++i) {
    if (!written[i]) return false;
  }
  return true;
}
static_assert(spellingsAgree());

// For each byte, where its group begins in kPunctuators, or kNoGroup.
constexpr std::uint8_t kNoGroup = 0xFF;
constexpr std::array<std::uint8_t, 256> kGroupStart = [] {
  std::array<std::uint8_t, 256> start{};
  start.fill(kNoGroup);
  for (std::size_t i = kPunctuators.size(); i-- > 0;) {
    start[static_cast<unsigned char>(kPunctuators[i].written[0])] = static_cast<std::uint8_t>(i);
  }
  return start;
}();

// The bytes at which skipping the rest of a line must look closer: its end,
// and the starts of literals and comments.
constexpr std::array<bool, 256> kLineStops = [] {
  std::array<bool, 256> stops{};
  for (const char c : {'\n', '\r', '"', '\'', '/'}) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

}  // namespace

SplicedText spliceLines(std::string_view source) {
  SplicedText out;
  out.text = source;
  std::size_t copied = 0;    // source bytes before this are in *out.joined
  std::size_t boundary = 0;  // a known character boundary, only ever moving forward
  std::size_t pos = 0;
  while ((pos = source.find('\\', pos)) != std::string_view::npos) {
    // A byte below 0x40 is never the second byte of a character, so the byte
    // after one is a boundary; from the nearest boundary, step to the backslash
    // by whole characters to learn whether it is one.
    std::size_t start = pos;
    while (start > boundary && static_cast<unsigned char>(source[start - 1]) >= 0x40) --start;
    boundary = std::max(boundary, start);
    while (boundary < pos) boundary += startsDoubleByte(source, boundary) ? 2 : 1;
    if (boundary != pos) {  // the second byte of a two-byte character
      ++pos;
      continue;
    }
    std::size_t end = pos + 1;
    while (end < source.size() && isLineBlankByte(source[end])) ++end;
    if (end + 1 < source.size() && source[end] == '\r' && source[end + 1] == '\n') ++end;
    if (end < source.size() && (source[end] == '\n' || source[end] == '\r')) {
      if (!out.joined) {
        out.joined = std::make_unique<std::string>();
        out.joined->reserve(source.size());
      }
      out.joined->append(source.substr(copied, pos - copied));
      out.splices.push_back(out.joined->size());
      copied = end + 1;
      pos = end + 1;
      boundary = pos;
    } else {
      ++pos;
      boundary = pos;
    }
  }
  if (out.joined) {
    out.joined->append(source.substr(copied));
    out.text = *out.joined;
  }
  return out;
}

std::size_t countLineEnds(std::string_view text) {
  // Searches (memchr) find the few line ends far faster than a look at every byte.
  std::size_t count = 0;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) ++count;
  for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
    if (at + 1 == text.size() || text[at + 1] != '\n') ++count;
  }
  return count;
}

bool PpLexer::skipSpace() {
  bool skipped = false;
  while (pos_ < text_.size()) {
    if (isLineBlankByte(text_[pos_])) {  // runs of blanks are common: a tight loop for them
      // Headers align their values with runs of spaces: eight at a time.
      constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
      std::uint64_t eight = 0;
      while (pos_ + 8 <= text_.size() && (std::memcpy(&eight, text_.data() + pos_, 8), eight == kEightSpaces)) {
        pos_ += 8;
      }
      while (pos_ < text_.size() && isLineBlankByte(text_[pos_])) ++pos_;
      skipped = true;
      continue;
    }
    const char c = text_[pos_];
    if ((c == '\n' || c == '\r') && !newlines_) {
      ++pos_;
    } else if (startsComment()) {
      skipComment();
    } else {
      break;
    }
    skipped = true;
  }
  return skipped;
}

void PpLexer::skipComment() {
  if (text_[pos_ + 1] == '*') {
    skipBlockComment();
    return;
  }
  // A comment's delimiters and line ends are bytes below 0x40, which are
  // never the second byte of a two-byte character: plain searches find them.
  const std::size_t end = std::min(text_.find_first_of("\r\n", pos_), text_.size());
  if (keepComments_) comments_.emplace_back(text_.substr(pos_ + 2, end - pos_ - 2));
  pos_ = end;
}

void PpLexer::skipBlockComment() {
  const std::size_t end = text_.find("*/", pos_ + 2);
  if (end == std::string_view::npos) {
    unterminatedComment_ = true;
    if (keepComments_) comments_.emplace_back(text_.substr(pos_ + 2));
    pos_ = text_.size();
  } else {
    if (keepComments_) comments_.emplace_back(text_.substr(pos_ + 2, end - pos_ - 2));
    pos_ = end + 2;
  }
}

bool PpLexer::skipLiteral(char quote) {
  ++pos_;
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == quote) {
      ++pos_;
      return true;
    }
    if (c == '\n' || c == '\r') return false;
    if (startsDoubleByte(text_, pos_)) {
      pos_ += 2;
    } else if (c == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n' && text_[pos_ + 1] != '\r') {
      pos_ += startsDoubleByte(text_, pos_ + 1) ? 3 : 2;
    } else {
      ++pos_;
    }
  }
  return false;
}

void PpLexer::skipLine() {
  skipToLineEnd();
  if (pos_ < text_.size()) pos_ += text_.compare(pos_, 2, "\r\n") == 0 ? 2 : 1;
}

void PpLexer::skipToLineEnd() {
  while (pos_ < text_.size()) {
    while (pos_ < text_.size() && !kLineStops[static_cast<unsigned char>(text_[pos_])]) ++pos_;
    if (pos_ == text_.size()) return;
    const char c = text_[pos_];
    if (c == '\n' || c == '\r') return;
    if (c == '"' || c == '\'') {
      (void)skipLiteral(c);
    } else if (startsComment()) {
      skipComment();  // kept as the lexer keeps comments
    } else {
      ++pos_;
    }
  }
}

PpToken PpLexer::lexLiteral(std::size_t start, std::size_t prefixLength, PpKind kind) {
  pos_ = start + prefixLength;
  const char quote = text_[pos_];
  const bool terminated = skipLiteral(quote);
  PpToken token;
  token.kind = kind;
  token.offset = start;
  token.text = text_.substr(start, pos_ - start);
  token.unterminated = !terminated;
  return token;
}

PpToken PpLexer::next() {
  const bool space = skipSpace();
  PpToken token;
  token.spaceBefore = space;
  token.offset = pos_;
  if (pos_ >= text_.size()) return token;  // End
  const std::size_t start = pos_;
  const char c = text_[pos_];
  if (c == '\n' || c == '\r') {
    pos_ += text_.compare(pos_, 2, "\r\n") == 0 ? 2 : 1;
    token.kind = PpKind::Newline;
    return token;
  }

  // An encoding prefix directly before a quote makes one literal token.
  const std::string_view rest = text_.substr(pos_);
  for (const std::string_view prefix : {"u8", "L", "u", "U"}) {
    if (c != 'u' && c != 'L' && c != 'U') break;
    if (rest.size() > prefix.size() && rest.substr(0, prefix.size()) == prefix &&
        (rest[prefix.size()] == '"' || rest[prefix.size()] == '\'')) {
      const PpKind kind = rest[prefix.size()] == '"' ? PpKind::StringLiteral : PpKind::CharConstant;
      PpToken literal = lexLiteral(start, prefix.size(), kind);
      literal.spaceBefore = space;
      return literal;
    }
  }
  if (c == '"' || c == '\'') {
    PpToken literal = lexLiteral(start, 0, c == '"' ? PpKind::StringLiteral : PpKind::CharConstant);
    literal.spaceBefore = space;
    return literal;
  }

  if ((isIdentifierByte(c) && !isDigit(c)) || startsDoubleByte(text_, pos_)) {
    while (pos_ < text_.size()) {
      if (isIdentifierByte(text_[pos_])) {  // never a lead byte: the order does not matter
        ++pos_;
      } else if (startsDoubleByte(text_, pos_)) {
        pos_ += 2;
      } else {
        break;
      }
    }
    token.kind = PpKind::Identifier;
  } else if (isDigit(c) || (c == '.' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1]))) {
    ++pos_;
    while (pos_ < text_.size()) {
      const char d = text_[pos_];
      const char before = text_[pos_ - 1];
      if ((d == '+' || d == '-') &&
          (before == 'e' || before == 'E' || before == 'p' || before == 'P')) {
        ++pos_;
      } else if (isIdentifierByte(d) || d == '.') {
        ++pos_;
      } else {
        break;
      }
    }
    token.kind = PpKind::Number;
  } else {
    const std::uint8_t group = kGroupStart[static_cast<unsigned char>(c)];
    // Punctuators are at most four bytes, the first of which matches: the
    // rest are compared byte by byte, with no call for each candidate.
    const auto startsWith = [&rest](std::string_view written) {
      if (rest.size() < written.size()) return false;
      for (std::size_t k = 1; k < written.size(); ++k) {
        if (rest[k] != written[k]) return false;
      }
      return true;
    };
    for (std::size_t i = group; group != kNoGroup && i < kPunctuators.size() && kPunctuators[i].written[0] == c;
         ++i) {
      const Punctuator& punctuator = kPunctuators[i];
      if (startsWith(punctuator.written)) {
        pos_ += punctuator.written.size();
        token.kind = PpKind::Punctuator;
        token.punctuator = punctuator.meaning;
        token.text = kPunctSpellings[static_cast<std::size_t>(punctuator.meaning)];
        token.digraph = token.text != punctuator.written;
        return token;
      }
    }
    pos_ += startsDoubleByte(text_, pos_) ? 2 : 1;
    token.kind = PpKind::Other;
  }
  token.text = text_.substr(start, pos_ - start);
  return token;
}

std::vector<PpToken> tokenize(std::string_view text) {
  PpLexer lexer(text, false);
  std::vector<PpToken> tokens;
  for (PpToken token = lexer.next(); token.kind != PpKind::End; token = lexer.next()) {
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace tavrin::csemantics
