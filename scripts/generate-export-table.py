#!/usr/bin/env python3
"""Generates the table of the functions that the 32-bit Windows DLLs export.

    generate-export-table.py --output WindowsExportTable.cpp [--depfile F]
                             [--libraries /usr/i686-w64-mingw32/lib]

It reads mingw-w64's 32-bit import libraries (lib*.a): each is an ar archive
of COFF objects as dlltool writes them. One object names the DLL (its
.idata$7 section holds "USER32.dll"); every other object imports one name:
its .idata$6 section holds the name that the DLL exports ("MessageBoxA"),
and it defines the symbol that a program calls (`_MessageBoxA@16`), whose
decoration gives the bytes of a stdcall function's arguments. A symbol
without `@N` is a function of another convention (cdecl: `_wsprintfA`), and
an object without a code symbol imports data: neither is a function that
Easy Language can call, and the table says which it is. Names imported by
ordinal only have no name to look up and are left out. Short import objects
(the format of Microsoft's and LLVM's librarians) are read too.

A name that several libraries import is given the DLL that a program most
likely means, by these rules in order:
  1. a DLL before a driver or the kernel (.sys, .exe);
  2. a library named for its DLL (libuser32.a for USER32.dll) before one
     that gathers the functions of several (libmincore.a, libwindowsapp.a);
  3. a DLL before an API set (api-ms-win-..., ext-ms-...);
  4. the DLL named by the function's prefix (BCrypt... in bcrypt.dll);
  5. the DLL a Windows program links by default (PREFERRED below), which
     others wrap or forward to: winspool.drv, not the spooler's spoolss.dll;
  6. the library that exports the most names, then the first by name.
The table keeps each other DLL that exports the name too.

The output is a C++ source: an array of the DLLs' names, and an array of
exports sorted by name, for ExportTable.h. The same libraries give the same
file byte for byte.
"""

import argparse
import glob
import os
import re
import struct
import sys

# DLLs that a Windows program links by default or that are the documented
# home of an API that other DLLs also export (rule 5), most preferred first.
PREFERRED = [
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
    "oleaut32.dll", "comdlg32.dll", "winspool.drv", "ws2_32.dll", "rpcrt4.dll", "crypt32.dll",
    "shlwapi.dll",
]
DECORATION = re.compile(r"^_(.+)@(\d+)$")


class Coff:
    """The sections and external symbols of one COFF object."""

    def __init__(self, body):
        machine, count, _, symbols_at, symbol_count, optional, _ = struct.unpack_from("<HHIIIHH", body)
        self.sections = []
        strings_at = symbols_at + symbol_count * 18

        def string(offset):
            start = strings_at + offset
            return body[start:body.index(b"\0", start)].decode("latin-1")

        for i in range(count):
            at = 20 + optional + 40 * i
            name = body[at:at + 8].rstrip(b"\0").decode("latin-1")
            if name.startswith("/"):
                name = string(int(name[1:]))
            size, data_at = struct.unpack_from("<II", body, at + 16)
            self.sections.append((name, body[data_at:data_at + size]))
        self.defined = []    # (name, section name) of external symbols with a section
        self.undefined = []  # names of external symbols without one
        i = 0
        while i < symbol_count:
            at = symbols_at + 18 * i
            raw = body[at:at + 8]
            name = string(struct.unpack_from("<I", raw, 4)[0]) if raw[:4] == b"\0\0\0\0" \
                else raw.rstrip(b"\0").decode("latin-1")
            _, section, _, storage, aux = struct.unpack_from("<IhHBB", body, at + 8)
            if storage == 2:  # external
                if section > 0:
                    self.defined.append((name, self.sections[section - 1][0]))
                elif section == 0:
                    self.undefined.append(name)
            i += 1 + aux

    def section(self, name):
        for section_name, data in self.sections:
            if section_name == name:
                return data
        return None


def archive_members(data):
    """The bodies of an ar archive's members, without its symbol tables."""
    if data[:8] != b"!<arch>\n":
        return
    at = 8
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name = header[:16].rstrip()
        size = int(header[48:58])
        body = data[at + 60:at + 60 + size]
        at += 60 + size + (size & 1)
        if name not in (b"/", b"//", b"/SYM64/"):
            yield body


def c_string(data):
    return data.split(b"\0", 1)[0].decode("latin-1")


def library_imports(path):
    """(export name, DLL, symbol) of each name that the import library
    imports by name; symbol is None for data."""
    with open(path, "rb") as f:
        data = f.read()
    dll_of_name = {}  # the symbol that names a DLL (in its .idata$7) -> the DLL
    head_uses = {}    # a head object's symbol -> the symbols it refers to
    imports = []      # (export name, symbol, head symbols)
    found = []
    for body in archive_members(data):
        if len(body) < 20:
            continue
        signature1, signature2 = struct.unpack_from("<HH", body)
        if signature1 == 0 and signature2 == 0xFFFF:
            # A short import object: the header, then the symbol and the DLL.
            _, _, _, _, _, _, hint, kinds = struct.unpack_from("<HHHHIIHH", body)
            symbol, dll = body[20:].split(b"\0")[:2]
            if kinds & 3 == 0 and (kinds >> 2) & 7 != 0:  # code, imported by name
                symbol = symbol.decode("latin-1")
                name = symbol.lstrip("_").split("@")[0] if (kinds >> 2) & 7 >= 2 else symbol
                found.append((name, dll.decode("latin-1"), symbol))
            continue
        try:
            coff = Coff(body)
        except (struct.error, ValueError, IndexError):
            continue
        dll_name = coff.section(".idata$7")
        if dll_name is not None and len(dll_name) > 4:
            for symbol, _ in coff.defined:
                dll_of_name[symbol] = c_string(dll_name)
        if coff.section(".idata$2") is not None:
            for symbol, _ in coff.defined:
                head_uses[symbol] = coff.undefined
        hint_name = coff.section(".idata$6")
        if hint_name is not None and len(hint_name) > 2:
            code = [symbol for symbol, section in coff.defined if section == ".text"]
            imports.append((c_string(hint_name[2:]), code[0] if code else None, coff.undefined))
    for name, symbol, heads in imports:
        dll = next((dll_of_name[used] for head in heads for used in head_uses.get(head, ())
                    if used in dll_of_name), None)
        if dll is not None:
            found.append((name, dll, symbol))
    return found


def stem(file_name):
    return os.path.splitext(file_name)[0].lower()


def choose(name, candidates, export_counts):
    """The candidate (DLL, symbol, library) that a program most likely means."""
    def key(candidate):
        dll, _, library = candidate
        low = dll.lower()
        is_api_set = low.startswith(("api-ms-win-", "ext-ms-"))
        prefixed = name.lower().startswith(stem(low)) and len(stem(low)) >= 4
        preferred = PREFERRED.index(low) if low in PREFERRED else len(PREFERRED)
        return (low.endswith((".sys", ".exe")),
                stem(library)[3:] != stem(low),
                is_api_set,
                not prefixed,
                preferred,
                -export_counts[low],
                low)
    return min(candidates, key=key)


def read_exports(library_folder):
    libraries = sorted(glob.glob(os.path.join(library_folder, "lib*.a")))
    by_name = {}
    export_counts = {}
    for library in libraries:
        for name, dll, symbol in library_imports(library):
            by_name.setdefault(name, []).append((dll, symbol, os.path.basename(library)))
            export_counts[dll.lower()] = export_counts.get(dll.lower(), 0) + 1
    table = []
    for name in sorted(by_name, key=lambda n: n.encode("latin-1")):
        candidates = by_name[name]
        dll, symbol, _ = choose(name, candidates, export_counts)
        if symbol is None:
            argument_bytes = -2  # data
        else:
            decorated = DECORATION.match(symbol)
            argument_bytes = int(decorated.group(2)) if decorated else -1
        others = sorted({d for d, _, _ in candidates if d.lower() != dll.lower()}, key=str.lower)
        table.append((name, dll, argument_bytes, others))
    return libraries, table


def c_literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def c_view(text):
    """A string_view literal (the sv suffix), whose length the compiler
    knows without counting: clang stops at its limit of steps counting the
    characters of 32,000 plain literals in one constant array."""
    return c_literal(text) + "sv"


def write_table(table, output):
    dlls = sorted({dll for _, dll, _, others in table for dll in [dll, *others]}, key=str.lower)
    index = {dll: i for i, dll in enumerate(dlls)}
    lines = [
        "// Generated by scripts/generate-export-table.py from mingw-w64's 32-bit import",
        "// libraries. Do not edit.",
        '#include "dllcommands/ExportTable.h"',
        "",
        "namespace tavrin::dllcommands {",
        "namespace {",
        "",
        "using namespace std::string_view_literals;",
        "",
        "constexpr std::string_view kDlls[] = {",
    ]
    lines += [f"    {c_view(dll)}," for dll in dlls]
    lines += ["};", "", "constexpr std::uint16_t kAlsoExportedBy[] = {"]
    others_at = []
    flat = []
    for _, _, _, others in table:
        others_at.append(len(flat))
        flat += [index[dll] for dll in others]
    for i in range(0, len(flat), 16):
        lines.append("    " + ", ".join(str(v) for v in flat[i:i + 16]) + ",")
    if not flat:
        lines.append("    0,")
    lines += ["};", "", "constexpr ExportEntry kExports[] = {"]
    for (name, dll, argument_bytes, others), at in zip(table, others_at):
        lines.append(f"    {{{c_view(name)}, {index[dll]}, {argument_bytes}, {at}, {len(others)}}},")
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "ExportTableData windowsExportTableData() { return {kExports, kDlls, kAlsoExportedBy}; }",
        "",
        "}  // namespace tavrin::dllcommands",
        "",
    ]
    text = "\n".join(lines)
    temporary = output + ".tmp"
    with open(temporary, "w", encoding="latin-1", newline="\n") as f:
        f.write(text)
    os.replace(temporary, output)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True, help="the C++ source to write")
    parser.add_argument("--depfile", help="also write the libraries read, as a make dependency file")
    parser.add_argument("--libraries", default="/usr/i686-w64-mingw32/lib",
                        help="the folder of the 32-bit import libraries")
    args = parser.parse_args()
    libraries, table = read_exports(args.libraries)
    if not table:
        sys.exit(f"generate-export-table.py: no import library found in {args.libraries}")
    write_table(table, args.output)
    if args.depfile:
        with open(args.depfile, "w", encoding="utf-8") as f:
            f.write(args.output.replace(" ", "\\ ") + ": " +
                    " \\\n  ".join(path.replace(" ", "\\ ") for path in libraries) + "\n")
    print(f"export table: {len(table)} names from {len(libraries)} import libraries", file=sys.stderr)


if __name__ == "__main__":
    main()
