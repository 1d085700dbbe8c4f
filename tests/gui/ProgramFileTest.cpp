// What Tavrin.exe carries: one manifest, the icon at three sizes, and the
// version information.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "TavrinVersion.h"

namespace tavrin::gui_test {
namespace {

// Maps the program file for its resources alone, so nothing in it runs. The destructor frees the
// module only when loading succeeded, and each test asserts the module before using it.
struct LoadedProgram {
  LoadedProgram()
      : module(LoadLibraryExW(buildPath(TAVRIN_EXE).c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~LoadedProgram() {
    if (module) FreeLibrary(module);
  }
  HMODULE module;
};

// The LONG_PTR carries a pointer to an int, incremented once per resource name. Returning TRUE
// continues the enumeration, so the int ends as the number of names of the type.
BOOL CALLBACK countName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR count) {
  ++*reinterpret_cast<int*>(count);
  (void)name;
  return TRUE;
}

// Gives back an empty string when the resource is absent. Otherwise the length comes from
// SizeofResource, so the bytes need no terminator.
std::string resourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
  const HRSRC found = FindResourceW(module, name, type);
  if (!found) return {};
  const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
  return std::string(data, SizeofResource(module, found));
}

TEST(ProgramFileTest, CarriesExactlyOneManifestForCommonControlsSixDpiUnaware) {
  const LoadedProgram program;
  ASSERT_NE(program.module, nullptr);
  int manifests = 0;
  // Counts manifests under every id, so a second one fails the test even though only id 1 is read
  // below.
  EnumResourceNamesW(program.module, RT_MANIFEST, countName, reinterpret_cast<LONG_PTR>(&manifests));
  EXPECT_EQ(manifests, 1);
  const std::string manifest =
      resourceBytes(program.module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  // Each piece is a plain substring search: attribute order around it is free, but its spacing and
  // quotes must match exactly.
  for (const char* piece : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"",
                            "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">false</dpiAware>",
                            "supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""}) {
    EXPECT_NE(manifest.find(piece), std::string::npos) << piece;
  }
}

TEST(ProgramFileTest, TheIconComesAtSixteenThirtyTwoAndFortyEightPixels) {
  const LoadedProgram program;
  ASSERT_NE(program.module, nullptr);
  const std::string group = resourceBytes(program.module, L"DEFAULT_ICON", RT_GROUP_ICON);
  // The count's byte at offset 4 must lie inside the data before it is read.
  ASSERT_GE(group.size(), 6u);
  // A group: a 6-byte header with the count, then 14-byte entries whose first
  // byte is the width.
  const int count = static_cast<unsigned char>(group[4]);
  // Exactly count entries and nothing more: three icons give 6 + 14 × 3 = 48 bytes.
  ASSERT_EQ(group.size(), 6u + 14u * count);
  std::set<int> sizes;
  for (int entry = 0; entry < count; ++entry) {
    // Entry N starts at 6 + 14N, so with three entries the widths sit at offsets 6, 20 and 34.
    sizes.insert(static_cast<unsigned char>(group[6 + 14 * entry]));
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
}

TEST(ProgramFileTest, VersionInformationIsTheProjectsVersion) {
  const std::wstring path = buildPath(TAVRIN_EXE);
  DWORD ignored = 0;
  // A size of 0 means the file has no version information, and the test stops before allocating.
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root query "\\" yields the fixed-size block with the numeric file version.
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG puts its second argument in the high word. For version 1.2.3 the high part must be
  // 0x00010002 and the low part 0x00030000, with the fourth component 0.
  EXPECT_EQ(fixed->dwFileVersionMS,
            static_cast<DWORD>(MAKELONG(TAVRIN_VERSION_MINOR, TAVRIN_VERSION_MAJOR)));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, TAVRIN_VERSION_PATCH)));
  wchar_t* description = nullptr;
  // The strings are looked up only in the block named 080404B0; strings stored under any other
  // block name are not found.
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\080404B0\\FileDescription",
                             reinterpret_cast<void**>(&description), &length));
  EXPECT_EQ(std::wstring(description), L"Tavrin \u5E38\u91CF\u8F6C\u6362\u5DE5\u5177");
  wchar_t* copyright = nullptr;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\080404B0\\LegalCopyright",
                             reinterpret_cast<void**>(&copyright), &length));
  EXPECT_EQ(std::wstring(copyright), L"Copyright (c) 2026 the Tavrin authors, MIT licence");
}

// The manifest's own assembly names the processor that the program is built
// for; Windows refuses to start a program whose manifest names another one.
TEST(ProgramFileTest, TheManifestNamesTheProgramsOwnProcessor) {
  const LoadedProgram program;
  ASSERT_NE(program.module, nullptr);
  const std::string manifest =
      resourceBytes(program.module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  // Matches the program's own identity by its name attribute, not the identity of the common
  // controls assembly it depends on.
  const std::size_t identity = manifest.find("<assemblyIdentity type=\"win32\" name=\"Tavrin\"");
  ASSERT_NE(identity, std::string::npos);
  // Takes the tag up to its first '>', so only this tag's attributes are searched. If no '>'
  // follows, the count wraps large and substr takes the rest of the manifest.
  const std::string identityTag = manifest.substr(identity, manifest.find('>', identity) - identity);

  // The machine field of the PE file header, read from the file itself.
  const UniqueKernelHandle file{CreateFileW(buildPath(TAVRIN_EXE).c_str(), GENERIC_READ,
                                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)};
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  // The first 4096 bytes are expected to hold both the DOS header and the PE file header.
  std::vector<char> head(4096);
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(file.get(), head.data(), static_cast<DWORD>(head.size()), &got, nullptr));
  IMAGE_DOS_HEADER dos{};
  std::memcpy(&dos, head.data(), sizeof dos);
  // e_lfanew points at the 4-byte PE signature and the machine WORD follows it, so bytes up to
  // e_lfanew + 5 must have been read.
  ASSERT_LT(static_cast<DWORD>(dos.e_lfanew) + 6, got);
  WORD machine = 0;
  std::memcpy(&machine, head.data() + dos.e_lfanew + 4, sizeof machine);
  // This test is built with the same compiler as the program.
  EXPECT_EQ(machine, sizeof(void*) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386);
  // Any machine other than AMD64 expects x86; the check above has already failed for any other
  // machine.
  const char* expected = machine == IMAGE_FILE_MACHINE_AMD64 ? "processorArchitecture=\"amd64\""
                                                             : "processorArchitecture=\"x86\"";
  EXPECT_NE(identityTag.find(expected), std::string::npos) << identityTag;
}

}  // namespace
}  // namespace tavrin::gui_test
