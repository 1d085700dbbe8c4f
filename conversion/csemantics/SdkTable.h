// SdkTable: what the Windows SDK defines, for the names that a pasted source
// leaves undefined.
//
//   const SdkTable& sdk = windowsSdkTable();
//   sdk.findMacro("WM_USER")->body == "0x0400"
//   sdk.findType("DWORD")->size == 4
//   sdk.findRecord("RECT")->members[1].offset == 4
//
// The table of the real SDK is generated at build time from the mingw-w64
// headers, as a 32-bit program sees them (scripts/generate-sdk-table.py); it
// is never edited by hand. Tests build small tables of their own from arrays.
// Every array is sorted by name (byte order), so that lookups are binary
// searches and the table needs no start-up work.
//
// The generated table also has an index of each array by the hash of its
// names, so that a lookup reads a few lines of a small array of hashes and,
// when it finds the name, the one entry: a search through the names
// themselves would page in much of the table's 16 MB (natively; 6 MB of them
// the records and their members) over a few thousand lookups, most of which
// (the source's own names) miss.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tavrin::csemantics {

// A macro definition as the headers give it. `parameters` is the parameter
// list between the parentheses as written, with blanks removed ("x,y",
// "fmt,..."); `body` is the replacement list, comments removed and blanks
// collapsed to one space.
struct SdkMacro {
  std::string_view name;
  bool functionLike = false;
  std::string_view parameters;
  std::string_view body;
  // The header whose #define the table holds, by its place in
  // SdkTable::headers(); 0 where none is known (the compiler's own macros).
  std::uint16_t home = 0;
  // windows.h alone defines the name: a Windows program has it before any
  // header of its own.
  bool withWindowsH = false;
};

// An enumeration constant and its value.
struct SdkEnumerator {
  std::string_view name;
  std::int64_t value = 0;
};

// A pointer is a FunctionPointer to a function (WNDPROC, FARPROC), a
// VoidPointer to void (PVOID, PSID), and a Pointer to anything else.
enum class SdkTypeKind : std::uint8_t { Integer, Pointer, FunctionPointer, VoidPointer, Floating, Other };

// A type name: a typedef ("DWORD", "HWND") or a tagged type ("struct _RECT").
// `size` is sizeof in bytes on 32-bit Windows; `isSigned` matters for
// integers only.
struct SdkType {
  std::string_view name;
  SdkTypeKind kind = SdkTypeKind::Other;
  std::uint16_t size = 0;
  bool isSigned = false;
};

// A member of a structure or union, as C names it. `offset` is in bytes from
// the start of the record; `size` is sizeof the member's type. A bit-field
// (`bitWidth` > 0) holds bits bitOffset .. bitOffset + bitWidth - 1 of the
// little-endian bytes from `offset` on, counted from the least significant
// bit of the byte at `offset` (bitOffset < 8), and `size` is that of its
// declared type. `type` is the member's type as C spells it ("DWORD",
// "CHAR[260]", "struct _GUID", "LRESULT (*)(HWND, UINT, WPARAM, LPARAM)"), or
// the name under which findRecord knows a record that C gives no name.
struct SdkMember {
  std::string_view name;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::uint8_t bitOffset = 0;
  std::uint8_t bitWidth = 0;
  std::string_view type;
};

// The layout of a structure or union, under each name that C gives it: its
// tag ("struct _RECT", "union _LARGE_INTEGER") and each typedef name of it
// ("RECT"), which share one list of members. A record that C gives no name,
// the type of a member such as `struct {...} u;`, is named for its owner and
// the member: "union _LARGE_INTEGER.u" (no C name holds a dot).
//
// `members` lists the named members in declaration order. The members of an
// anonymous structure or union member are listed in its place, each with its
// offset in the record that holds them, as C names them; the anonymous member
// itself is not listed. `size` and `alignment` are sizeof and _Alignof.
struct SdkRecord {
  std::string_view name;
  std::uint32_t size = 0;
  std::uint32_t alignment = 0;
  std::span<const SdkMember> members;
};

// The hash that the indexes are built with: 32-bit FNV-1a over the name's
// bytes. scripts/generate-sdk-table.py computes the same.
[[nodiscard]] constexpr std::uint32_t sdkNameHash(std::string_view name) noexcept {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash;
}

// An index of one array: `hashes` holds sdkNameHash of every name in
// ascending order, and `entries[i]` is the position in the array of the name
// whose hash is `hashes[i]`. Empty for a table without one.
struct SdkIndex {
  std::span<const std::uint32_t> hashes;
  std::span<const std::uint32_t> entries;
};

struct SdkIndexes {
  SdkIndex macros;
  SdkIndex enumerators;
  SdkIndex types;
  SdkIndex records;
};

class SdkTable {
 public:
  // Each span must be sorted by name and hold each name once; each index,
  // if given, must cover its array.
  constexpr SdkTable(std::span<const SdkMacro> macros, std::span<const SdkEnumerator> enumerators,
                     std::span<const SdkType> types, SdkIndexes indexes = {},
                     std::span<const std::string_view> headers = {},
                     std::span<const SdkRecord> records = {}) noexcept
      : macros_(macros),
        enumerators_(enumerators),
        types_(types),
        records_(records),
        indexes_(indexes),
        headers_(headers) {}

  // Null when the table does not have the name.
  [[nodiscard]] const SdkMacro* findMacro(std::string_view name) const noexcept;
  [[nodiscard]] const SdkEnumerator* findEnumerator(std::string_view name) const noexcept;
  [[nodiscard]] const SdkType* findType(std::string_view name) const noexcept;
  [[nodiscard]] const SdkRecord* findRecord(std::string_view name) const noexcept;

  [[nodiscard]] std::span<const SdkMacro> macros() const noexcept { return macros_; }
  [[nodiscard]] std::span<const SdkEnumerator> enumerators() const noexcept { return enumerators_; }
  [[nodiscard]] std::span<const SdkType> types() const noexcept { return types_; }
  [[nodiscard]] std::span<const SdkRecord> records() const noexcept { return records_; }
  [[nodiscard]] const SdkIndexes& indexes() const noexcept { return indexes_; }
  // The headers that macros name as their home; the first is "", for none.
  [[nodiscard]] std::span<const std::string_view> headers() const noexcept { return headers_; }

 private:
  std::span<const SdkMacro> macros_;
  std::span<const SdkEnumerator> enumerators_;
  std::span<const SdkType> types_;
  std::span<const SdkRecord> records_;
  SdkIndexes indexes_;
  std::span<const std::string_view> headers_;
};

// The member of `record` named `name` (a member of an anonymous member
// included), or null. A path such as "u.LowPart" is not a name: follow the
// member's type through findRecord for each step.
[[nodiscard]] const SdkMember* findMember(const SdkRecord& record, std::string_view name) noexcept;

// The table of the Windows SDK, generated from the mingw-w64 headers.
[[nodiscard]] const SdkTable& windowsSdkTable() noexcept;

}  // namespace tavrin::csemantics
