// DefinitionReader: the definitions of a C source as a preprocessor leaves
// them, in source order.
//
//   readDefinitions("#define A 1 // one\n#ifdef _WIN64\n#define B 8\n#else\n"
//                   "#define B 4\n#endif\n", sdk)
//     -> A (object-like, body 1, comment "one"), B (body 4); the B of the
//        group not taken is only counted
//
// Lines are spliced and comments are white space first (PpTokenizer.h). A
// directive is `#` at the start of a logical line; a `#define` in a comment
// or a literal is text, not a directive. Directives are processed in order,
// as a compiler does: `#define` and `#undef` change which definition a name
// has, and `#if`, `#ifdef`, `#ifndef`, `#elif`, `#elifdef`, `#elifndef`,
// `#else` and `#endif` decide which groups are read (ConditionalGroups.h).
// A condition sees the source's definitions made before it, over the SDK
// table's macros (which describe a 32-bit ANSI program), and `#undef` hides
// a table's name as well. The include guard of an SDK header is entered as
// on a first inclusion, even though the table defines its name: the table
// holds the SDK's headers as they are after their inclusion, and a pasted
// header is being read for the first time; the table's macros from that
// header are then the source's own to define.
//
// Definitions in groups not taken are counted and not kept. A definition in
// a group whose condition cannot be read (a syntax error, a division by
// zero) is kept with that problem and the condition's line: the compiler
// would stop there, and no value may be guessed for it. So is one in a group
// whose condition tests which compiler reads it (`__GNUC__`, `_MSC_VER`):
// GCC and Microsoft's compiler take different groups there.
//
// The lines outside directives, in the groups taken, are declarations: they
// are read for their enumerators (EnumerationReader.h), their constant
// objects (ConstantObjectReader.h), whose values are computed where they
// stand, with the definitions made before them, and their types
// (DeclarationReader.h), which `#pragma pack` and the SDK's pshpack*.h and
// poppack.h lay out too.
//
// `#include` reads the header it names when a HeaderSearch is given and
// finds it (HeaderSearch.h): its directives and declarations take their
// effect where the `#include` stands, as in a compiler, but what it defines
// gives no line (`fromSource` is false), and what is on disk wins over the
// SDK table (an SDK header's own guard is entered, as the source's is). A
// header is read again only where a compiler would find something in it:
// one with `#pragma once` is read once, and one whose whole text its guard
// encloses is not read while the guard is defined. Includes nest at most
// kMostIncludeDepth deep, so that a cycle ends. `#include MACRO` is
// expanded first. A header that is not found is the SDK table's when the
// table knows it, and is named in the summary otherwise.
//
// The text is lexed once. Each definition keeps the tokens of its directive
// and the places of its comments in a compact store (TokenStore.h), which
// `macroOf` and `commentOf` read: nothing is lexed again. At
// the end every name has the definition a compiler would use after the
// text, if any: that one `stands`; the ones before it were replaced. The
// reader never fails: what it cannot make sense of is skipped or noted.
// (A text of 4 GiB or more is read up to there: positions are kept in 32 bits.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "csemantics/Arena.h"
#include "csemantics/CValue.h"
#include "csemantics/DeclarationReader.h"
#include "csemantics/DeclaredTypes.h"
#include "csemantics/FunctionDeclaration.h"
#include "csemantics/SdkRecordTypes.h"
#include "csemantics/MacroDefinition.h"
#include "csemantics/Phrases.h"
#include "csemantics/TokenStore.h"
#include "text/Text.h"

namespace tavrin::csemantics {

class HeaderSearch;
class SdkTable;

class Definition {
  friend class DefinitionList;
  friend class DefinitionCollector;

  const char* name_;
  std::uint32_t nameLength_;
  std::uint32_t firstToken_;
  std::uint32_t line_;
  // The flags share this word with the count and the problem: a list holds
  // many definitions. One word type throughout, so that mingw's MS layout
  // of bit-fields packs them as GCC's does.
  std::uint32_t tokenCount_ : 20;  // kLongCount: the list keeps the count
  std::uint32_t problem_ : 7;      // the Phrase + 1; 0: none

 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // `name` views the text; the directive's tokens after the name, and its
  // comments, are `tokenCount` tokens of the list's store from `firstToken`,
  // placed from the name's first byte.
  Definition(std::string_view name, std::size_t firstToken, std::size_t tokenCount, std::size_t line);

  [[nodiscard]] std::string_view name() const { return {name_, nameLength_}; }
  [[nodiscard]] std::size_t line() const { return line_; }  // 1-based, in the source as given

  // Something wrong with the directive or its place (an unterminated
  // comment, a bad parameter list, a condition that cannot be read); the
  // definition has no trustworthy value then. The line of a condition that
  // has none is the list's (DefinitionList::problemOf).
  [[nodiscard]] std::optional<Phrase> problem() const {
    if (problem_ == 0) return std::nullopt;
    return static_cast<Phrase>(problem_ - 1);
  }
  void markProblem(Phrase which) { problem_ = static_cast<std::uint32_t>(which) + 1; }

  std::uint32_t functionLike : 1 = 0;
  std::uint32_t hasValue : 1 = 0;  // its replacement list has a token
  // Read from the source itself, not from what is read before it (macros
  // given on the command line): only the source's definitions give lines.
  std::uint32_t fromSource : 1 = 1;
  // The definition the name has at the end of the text: no later one
  // replaced it and no `#undef` removed it.
  std::uint32_t stands : 1 = 0;

 private:
  static constexpr std::uint32_t kLongCount = (1u << 20) - 1;
};

static_assert(static_cast<std::uint32_t>(Phrase::kCount) < (1u << 7));
// A list holds a definition for each `#define` of the text.
static_assert(sizeof(Definition) <= 4 * sizeof(std::uint32_t) + sizeof(void*));

// What the reader counted besides the definitions it kept.
struct ReadingSummary {
  std::size_t notTaken = 0;             // definitions in groups not taken
  std::size_t undefined = 0;            // names that `#undef` left without a definition
  std::size_t unreadableConditions = 0; // conditions that could not be read
  std::size_t unbalanced = 0;           // a stray #else, #elif or #endif, or an #if left open
  std::size_t skippedObjects = 0;       // const objects of the source that give no line
  // The headers that were neither found nor known to the SDK table, each
  // once, in the order met, as written: "\"cfg.h\"", "<zlib.h>".
  std::vector<std::string> missingHeaders;
  // `#include` lines read past for another reason: a name that is not a
  // header name after expansion, a group whose condition cannot be read, or
  // includes nested more than kMostIncludeDepth deep, or read past
  // kMostIncludedBytes.
  std::size_t includesNotRead = 0;
  std::size_t declarationsReadPast = 0; // declarations of the source whose grammar is not C's, or that have a body
};

// How deep includes nest at most, as in GCC; deeper ones are read past.
inline constexpr std::size_t kMostIncludeDepth = 200;
// How much the headers of one conversion are read at most: their bytes, and
// kIncludeCost more for each reading. Two headers that include each other
// twice without a guard would be read 2^200 times; past this, the rest are
// read past and counted. The whole Windows SDK, read from disk from
// windows.h, takes a few megabytes of it.
inline constexpr std::size_t kIncludeCost = 1024;
inline constexpr std::size_t kMostIncludedBytes = std::size_t{1} << 28;

// An enumeration constant that the source declares, in a group that is
// taken: `enum TAG { NAME = 1, ... }`. Its value is computed where it stands,
// with the definitions made before it, as the compiler does.
struct Enumerator {
  std::string_view name;
  // Where its name stands in its text, or where the macro use that made it
  // does: the comments on that line are its remark.
  std::uint32_t place = 0;
  std::uint32_t beforeDefinition = 0;  // its place: before the definition with this index
  std::uint32_t sequence = 0;          // its place among enumerators and constant objects
  std::uint32_t enumeration = 0;       // its enumeration's index in enumerations()
  std::uint32_t failure = 0;           // !evaluated: its index in failures()
  bool fromSource = true;
  bool evaluated = false;
  std::int64_t value = 0;
};

// A file-scope object declared const with a constant initializer, of an
// arithmetic type or a text (ConstantObjectReader.h): its value converted to
// the object's type, computed where it stands, or why there is none.
struct DeclaredObject {
  std::string_view name;
  std::uint32_t beforeDefinition = 0;
  std::uint32_t sequence = 0;
  bool fromSource = true;
  bool evaluated = false;
  CValue value;
  Text reason;     // !evaluated
  Text valueText;  // the initializer as written, for a line that cannot show the value
};

// Why an enumerator has no value, and its initializer as written.
struct EnumeratorFailure {
  Text reason;
  Text valueText;
};

// What a name is at some point of the reading, or at its end.
struct NameState {
  enum class Kind : std::uint8_t {
    Unknown,  // the source neither defined nor removed it: the SDK table's, if any
    Defined,  // the source's definition `index`
    Removed,  // `#undef` removed it: not even the SDK table's
  };
  Kind kind = Kind::Unknown;
  std::size_t index = 0;
};

// What the reader keeps of the source's declarations besides what its
// constants need, each only when asked for.
struct KeptDeclarations {
  bool records = false;    // structures and unions, as written (DefinitionList::records)
  bool functions = false;  // prototypes (DefinitionList::functions); without them they cost no more than their tokens
};

// The definitions of a source in source order, with a lookup of the
// definition each name has. It owns the spliced text when splicing had to
// copy it, and otherwise views the source, which must then outlive it.
class DefinitionList {
 public:
  [[nodiscard]] std::size_t size() const { return definitions_.size(); }
  [[nodiscard]] bool empty() const { return definitions_.empty(); }
  [[nodiscard]] const Definition& operator[](std::size_t i) const { return definitions_[i]; }
  [[nodiscard]] auto begin() const { return definitions_.begin(); }
  [[nodiscard]] auto end() const { return definitions_.end(); }

  // What `name` is: at the end of the text once the list is read, and while
  // it is read, what it is at that point.
  [[nodiscard]] NameState lookup(std::string_view name) const;

  [[nodiscard]] const ReadingSummary& summary() const { return summary_; }

  // Whether the source is the SDK header `home` (SdkMacro::home), told by
  // its include guard: the table's macros from that header are the
  // source's own to define.
  [[nodiscard]] bool isOwnHome(std::uint16_t home) const {
    return home != 0 && std::find(ownHomes_.begin(), ownHomes_.end(), home) != ownHomes_.end();
  }
  [[nodiscard]] bool hasOwnHome() const { return !ownHomes_.empty(); }

  // The source's enumerators in source order, what names each enumeration
  // ("enum TAG", or its typedef name when it has no tag), and why the ones
  // without a value have none.
  [[nodiscard]] const std::vector<Enumerator>& enumerators() const { return enumerators_; }
  [[nodiscard]] const std::vector<std::string>& enumerations() const { return enumerations_; }
  [[nodiscard]] const std::vector<EnumeratorFailure>& failures() const { return failures_; }
  // The source's constant objects in source order.
  [[nodiscard]] const std::vector<DeclaredObject>& objects() const { return objects_; }
  // The value of the enumerator `name`, if the source declares one with a
  // value, with its type: int where it fits; beyond, GCC gives it the type
  // of its enumeration, the first of unsigned int and long long that holds
  // all of the enumeration's values.
  [[nodiscard]] std::optional<CValue> findEnumerator(std::string_view name) const;
  [[nodiscard]] CValue valueOf(const Enumerator& enumerator) const;
  // The size of the enumeration that declares the enumerator `name`: 4, or
  // 8 where its values need long long; null when one of them has no value.
  [[nodiscard]] std::optional<std::uint32_t> enumerationSize(std::string_view name) const;
  // The types that the texts declare (DeclarationReader.h), with their
  // layouts: while the list is read, those declared so far; behind them,
  // the SDK table's types and records (SdkRecordTypes.h).
  [[nodiscard]] const DeclaredTypes& types() const { return *types_; }
  // The structures and unions that the source declares with a body, in the
  // groups taken, in the order their bodies close; empty unless the reading
  // was asked to keep them (KeptDeclarations).
  [[nodiscard]] const std::vector<RecordOfText>& records() const { return records_; }
  // The comments on the source's line from `place` (a RecordOfText's) to
  // its end, joined on one line; "" for kNoPlace.
  [[nodiscard]] std::string commentAt(std::size_t place) const;
  // The functions that the source itself declares at file scope, in source
  // order, each name once; read only where asked (readDefinitions).
  [[nodiscard]] const std::vector<FunctionDeclaration>& functions() const { return functions_; }
  // Lets go of the records and functions that were kept (KeptDeclarations)
  // once they are used: records() and functions() are empty after it.
  // Nothing else reads them, so other threads may read the rest meanwhile.
  void letGoOfKeptDeclarations();

  // The comments on the enumerator's line, after its name, joined on one line.
  [[nodiscard]] std::string commentOf(const Enumerator& enumerator) const;
  [[nodiscard]] std::string commentOf(const DeclaredObject& object) const;

  // The definition as a macro: its name, parameters and replacement list,
  // from the tokens the reader kept.
  [[nodiscard]] MacroDefinition macroOf(const Definition& definition) const;
  // The comments on the definition's own line(s), each trimmed and all
  // joined on one line.
  [[nodiscard]] std::string commentOf(const Definition& definition) const;

  // Why the definition `index`, which has a problem, has no value: the
  // problem, with the condition's line where it is one.
  [[nodiscard]] Text problemOf(std::size_t index) const;

 private:
  friend class DefinitionCollector;

  std::unique_ptr<std::string> splicedText_;
  std::unique_ptr<std::string> prelude_;
  // The texts of the headers read, which their definitions view.
  std::vector<std::unique_ptr<std::string>> includedTexts_;
  std::string_view sourceText_;  // the spliced source, which the enumerators' names view
  std::vector<Definition> definitions_;
  // The tokens and comments of the definitions' directives, lexed once.
  TokenStore tokens_;
  std::vector<Enumerator> enumerators_;
  // The names of enumerators that macros made, which those view.
  std::deque<std::string> madeNames_;
  std::vector<std::string> enumerations_;
  struct Range {
    std::int64_t least = 0;
    std::int64_t most = 0;
    bool unknown = false;  // an enumerator without a value
  };
  std::vector<Range> ranges_;  // of each enumeration's values
  std::vector<EnumeratorFailure> failures_;
  std::vector<DeclaredObject> objects_;
  std::vector<RecordOfText> records_;
  Arena functionTexts_;  // the texts and parameter lists of functions_
  std::vector<FunctionDeclaration> functions_;
  std::unique_ptr<SdkRecordTypes> sdkTypes_;  // what types_ falls back on
  std::unique_ptr<DeclaredTypes> types_ = std::make_unique<DeclaredTypes>();
  std::uint32_t sequence_ = 0;  // enumerators and objects so far
  // The enumerator each name is, by open addressing: a slot holds an index
  // in enumerators_ + 1, or 0 when free; at most three quarters are used.
  std::vector<std::uint32_t> enumeratorSlots_;
  std::size_t enumeratorNames_ = 0;
  [[nodiscard]] const Enumerator* enumeratorNamed(std::string_view name) const;
  // Open addressing over the names met. A slot keeps the name's hash beside
  // where its name can be read, so that a probe reads the name only when
  // they agree.
  static constexpr std::uint32_t kRemoved = UINT32_MAX;
  static constexpr std::uint32_t kRemovedOnlyName = 0x80000000u;
  struct Slot {
    std::uint32_t name = 0;  // 0: free; a definition's index + 1; or kRemovedOnlyName | index in removedOnly_
    std::uint32_t hash = 0;
    std::uint32_t current = kRemoved;  // the definition the name has now, or kRemoved
  };
  [[nodiscard]] std::string_view nameOf(const Slot& slot) const;
  // The store's tokens of `definition`, past its first.
  [[nodiscard]] std::size_t tokenCountOf(const Definition& definition) const;
  // The counts of kLongCount tokens or more, by the first token; a
  // definition has so many only where its directive has that many.
  std::unordered_map<std::uint32_t, std::uint32_t> longCounts_;
  // The lines of the conditions without a value, by definition.
  std::unordered_map<std::uint32_t, std::uint32_t> problemLines_;
  [[nodiscard]] const Slot* findSlot(std::string_view name, std::uint32_t hash) const;
  std::vector<Slot> slots_;
  // Names that `#undef` removed before the source defined them.
  std::vector<std::string_view> removedOnly_;
  ReadingSummary summary_;
  std::vector<std::uint16_t> ownHomes_;
};

// `sdk` answers the conditions' questions about names the source has not
// defined; without it, a condition sees the source's definitions alone.
// `prelude`, directives and declarations read before the source (what a
// compiler's -D, -U and -imacros give), serves conditions and expansions
// but gives no line of its own. `headers` finds what `#include` names
// (none is read without it); `sourcePath` is the source's own file, beside
// which `#include "x.h"` looks first ("" for none: the current folder).
// `keep` says what else of the source's declarations is kept
// (KeptDeclarations).
[[nodiscard]] DefinitionList readDefinitions(std::string_view source, const SdkTable& sdk,
                                             std::string_view prelude = {}, const HeaderSearch* headers = nullptr,
                                             std::string_view sourcePath = {}, KeptDeclarations keep = {});
[[nodiscard]] DefinitionList readDefinitions(std::string_view source);

// Why what stands in a group whose condition on `line` has no value has
// none: "第 12 行的条件无法计算" (UnreadableCondition), "第 12 行的条件取决于编译器"
// (CompilerCondition).
[[nodiscard]] Text conditionReason(Phrase which, std::size_t line);

// C's rule for a harmless redefinition: same kind, parameters, tokens and
// white-space separation.
[[nodiscard]] bool sameDefinition(const MacroDefinition& a, const MacroDefinition& b);

}  // namespace tavrin::csemantics
