// DeclarationReader: the types that the declarations of a text declare,
// from its tokens, into a DeclaredTypes table.
//
//   #pragma pack(push, 1)
//   typedef struct _K { ULONG Length; UCHAR KeyData[1]; } K, *PK;
//   #pragma pack(pop)
//     -> "struct _K" and "K": 5 bytes aligned to 1, KeyData at 4; "PK": a pointer
//
// It is fed the tokens of the text outside directives, one at a time, and
// cuts them into declarations: at `;` outside braces, or at the `}` that
// closes a function's body (or anything else at file scope that has a body
// and is no structure, union or enumeration). A declaration that may declare
// a type (it holds `typedef`, `struct`, `union` or `enum` outside
// parentheses, or begins with a macro that may make it one, such as
// DECLARE_HANDLE(name) or `interface`) is
// kept whole, expanded where it stands, and read by the grammar of C's
// declarations: specifiers in any order, typedef names of the text and of
// the SDK table, structures and unions with their bodies (named, anonymous,
// nested), enumerations as types, declarators in full (pointers, arrays
// whose bounds are constant expressions evaluated with what is defined so
// far, functions and pointers to them, qualifiers, calling conventions),
// `__attribute__((...))` and `__declspec(...)` where the compilers allow
// them. Every other declaration (a prototype, an object) is read past at the
// speed of its tokens, without being kept, unless functions are asked for
// (keepFunctions): then each declaration of the text's own is kept and read
// too, and every function it declares at file scope is kept with its
// prototype (FunctionDeclaration.h).
//
// What the grammar does not take (C++ classes and templates, a function's
// body, a K&R definition, broken text, nesting deeper than kMaxNesting) is
// read past to its end and counted; a type that it had declared before that
// point stays, with the layout it has. A layout never guesses: a record
// with a member of a type whose layout is not known has no layout.
//
// `#pragma pack` and the SDK's pshpack*.h and poppack.h, which hold just
// those pragmas, come from the directives (`pragma`, `include`); the value
// in effect when a record's body closes is the one that lays it out. Where
// the packing is not certain (a pack directive in a group whose condition
// has no value, a `_Pragma("pack(...)")`), records get no layout until it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "csemantics/Arena.h"
#include "csemantics/CValue.h"
#include "csemantics/DeclaredTypes.h"
#include "csemantics/FunctionDeclaration.h"
#include "csemantics/PpToken.h"
#include "csemantics/Result.h"

namespace tavrin::csemantics {

class SdkTable;

// A structure or union that the text itself declares with a body, as the
// text writes it, for what is made of its records besides their layouts.
// Places are offsets in the text read, or kNoPlace where a macro's
// expansion made the token.
struct RecordOfText {
  static constexpr std::size_t kNoPlace = SIZE_MAX;
  DeclaredTypes::Id type = DeclaredTypes::kNone;
  std::string tag;                        // empty: none
  std::vector<std::string> typedefNames;  // the typedefs whose type is the record itself
  std::size_t place = kNoPlace;           // of its `struct` or `union`
  bool nested = false;                    // declared inside another record's body
  struct Member {
    std::string cType;  // as written, without the member's name: "WCHAR [32]", "struct _X *"
    std::size_t place = kNoPlace;  // of its name (or its type, for an anonymous member)
  };
  std::vector<Member> members;  // one for each of the record's members in DeclaredTypes
};

class DeclarationReader {
  // Hashes a name as the std::string and the std::string_view of it both
  // hash, so that a map keyed by strings is searched with a view.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };

 public:
  class Handler {
   public:
    virtual ~Handler() = default;
    // Whether the macro `name`, first in a declaration, may make it declare
    // a type where the declaration stands: a function-like macro
    // (DECLARE_HANDLE(name)), or an object-like one whose whole body is such
    // a macro's name or `struct`, `union`, `enum` or `typedef` (`interface`),
    // or whose body begins with one of those (`#define X struct X`).
    virtual bool mayDeclareType(std::string_view name) = 0;
    // `tokens` with their macros expanded where they stand. The tokens that
    // an expansion makes (by `##`) last until the next one.
    virtual Result<std::vector<PpToken>> expand(std::vector<PpToken> tokens) = 0;
    // The same, for a look at one word of a declaration while the tokens of
    // the last `expand` are being read: those stay as they are.
    virtual Result<std::vector<PpToken>> expandAside(std::vector<PpToken> tokens) = 0;
    // The value of expanded tokens: an array's bound, a bit-field's width,
    // an alignment.
    virtual Result<CValue> evaluate(const std::vector<PpToken>& tokens) = 0;
    // The size of the enumeration whose first enumerator is `name` (4, or 8
    // where GCC makes it long long); null when one of its values is unknown.
    virtual std::optional<std::uint32_t> enumerationSize(std::string_view name) = 0;
    // Whether the declaration that ends now stands in a group whose
    // condition has no value, or in a chain of defaults, which some
    // programs take and others not: what it declares has no layout then.
    virtual bool uncertain() = 0;
    // The text declares `name` as a typedef name, and the declaration does
    // not read with `name` expanded: an object-like macro of the SDK table
    // of that name was not in effect for the text (other headers than its
    // own define it), and is hidden from here on. False where there is no
    // such macro to hide.
    virtual bool hideTableMacro(std::string_view name) = 0;
    // Asked only while functions are kept, of places in the text's own
    // (spliced) text: the 1-based line of `offset`, and the comments after
    // the token at `offset` to its line's end, joined on one line. With
    // `ownLineEnd`, only where nothing but `,`, `)` and `;` stands between
    // them: the comment ends that token's line.
    virtual std::uint32_t lineAt(std::size_t offset) = 0;
    virtual std::string commentAfter(std::size_t offset, bool ownLineEnd) = 0;
  };

  DeclarationReader(Handler& handler, DeclaredTypes& types, const SdkTable& sdk)
      : handler_(&handler), types_(&types), sdk_(&sdk) {}

  void feed(const PpToken& token);
  // The end of a text: a declaration left open is read past.
  void finish();

  // `#pragma` with the tokens after its name; only `pack` matters here.
  void pragma(const std::vector<PpToken>& tokens);
  // `#include`, by the name between its delimiters: pshpack1.h, 2, 4, 8 and
  // poppack.h push and pop the packing as their pragmas do, and true is
  // returned for them, which are then not read.
  bool include(std::string_view header);

  // While set, each record that a body declares is added to `records` in
  // the order their bodies close (a nested one before the one that holds
  // it), with the typedef names that name it; null: none are kept.
  // `text` is the text whose offsets the places are.
  void keepRecords(std::vector<RecordOfText>* records, std::string_view text) {
    records_ = records;
    recordsText_ = text;
  }

  // From here on, keeps in `into` each function that a declaration of the
  // text's own declares at file scope, each name once, with their texts
  // and parameter lists in `texts` (null: none; the prototypes are then
  // read past at the speed of their tokens).
  void keepFunctions(std::vector<FunctionDeclaration>* into, Arena* texts) {
    functions_ = into;
    functionTexts_ = texts;
  }
  // Whether the tokens fed from here on are the text's own, not those of an
  // included header or of the prelude.
  void setOwnText(bool own) { ownText_ = own; }

  // Declarations read past so far.
  [[nodiscard]] std::size_t readPast() const { return readPast_; }
  [[nodiscard]] std::uint32_t pack() const { return pack_; }

 private:
  void end(bool readPast);
  // Hides the SDK table's object-like macros that the typedef `tokens`
  // (unexpanded) declares as names; true if it hid one.
  bool hideTypedefNames(const std::vector<PpToken>& tokens);
  void reset();

  Handler* handler_;
  DeclaredTypes* types_;
  const SdkTable* sdk_;
  // The declaration being cut.
  std::vector<PpToken> kept_;
  std::size_t count_ = 0;      // its tokens so far
  bool keeping_ = false;       // it may declare a type: its tokens are kept
  bool mayDeclare_ = false;
  bool firstIsExtern_ = false;
  bool firstIsNamespace_ = false;
  // The last `(` opened outside parentheses calls a macro that may declare a type.
  bool callOfMacro_ = false;
  bool assigned_ = false;      // an `=` outside braces and parentheses: braces after it initialize
  bool bodyEnds_ = false;      // the braces open at file scope are a body: the declaration ends with them
  std::size_t braces_ = 0;
  std::size_t parens_ = 0;     // parentheses and brackets, outside braces
  PpToken previous_;
  // Before the last `(` opened outside parentheses: the two tokens before
  // it, to tell `__attribute__((packed)) {` from a function's `f(void) {`.
  PpToken beforeOpen_;
  PpToken twoBeforeOpen_;
  std::size_t linkageBlocks_ = 0;  // `extern "C" {` open
  std::size_t readPast_ = 0;
  // The packing: `#pragma pack` value (0: none) and what push saved, with
  // the identifier it was pushed with.
  std::uint32_t pack_ = 0;
  struct Pushed {
    std::uint32_t pack = 0;
    std::string name;
  };
  std::vector<Pushed> packStack_;
  // Whether the packing may not be the compiler's: a pack directive stood
  // in a group whose condition has no value (for good, or until the pops
  // that match its pushes), or `_Pragma` / `__pragma` asked for one, which
  // is not followed here. Records are not laid out meanwhile.
  bool packDoubtful_ = false;
  std::size_t doubtfulPushes_ = 0;
  // A pack directive, and whether it stands in such a group.
  void changePack(bool push, bool pop, std::optional<std::uint32_t> value, std::string name);
  std::vector<RecordOfText>* records_ = nullptr;
  std::string_view recordsText_;
  // Nodes made for the SDK table's type names, by name.
  std::unordered_map<std::string, DeclaredTypes::Id, TextHash, std::equal_to<>> sdkTypes_;

  // Functions, when they are kept.
  [[nodiscard]] bool keepingFunctions() const { return functions_ != nullptr && ownText_; }
  // Reads the declaration kept for its functions alone: nothing else is
  // read from it, and what does not read is not counted.
  void readForFunctions();
  std::vector<FunctionDeclaration>* functions_ = nullptr;
  Arena* functionTexts_ = nullptr;  // what the functions' views see
  bool ownText_ = false;
  std::vector<PpToken> unexpanded_;  // the declaration being read, as written
  std::unordered_set<std::string_view> functionNames_;  // in functionTexts_
  // What the typedef names that name pointers point to, and the name that
  // the pointed-to type was given by: a pointer node says neither.
  struct Pointee {
    DeclaredTypes::Id type = DeclaredTypes::kNone;
    std::string name;
  };
  std::unordered_map<std::string, Pointee, TextHash, std::equal_to<>> pointees_;
  // The tags of the text's records, by record: a handle's, DECLARE_HANDLE's
  // `struct NAME__`, is no structure to pass.
  std::unordered_map<DeclaredTypes::Id, std::string> recordTags_;

  friend class DeclarationParser;
};

}  // namespace tavrin::csemantics
