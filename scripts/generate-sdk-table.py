#!/usr/bin/env python3
"""Generates the Windows SDK table that C-semantics conversion falls back on.

    generate-sdk-table.py --output WindowsSdkTable.cpp [--depfile F] [--compiler i686-w64-mingw32-gcc]

Everything comes from the 32-bit mingw-w64 compiler over one translation unit
that includes the commonly used SDK headers (SDK_HEADERS below), so that the
table holds what a 32-bit program sees: no _WIN64, 4-byte pointers, ANSI
(UNICODE is not defined, as in an Easy Language program).

- Macros: `-dD -E`, as the preprocessor holds them at the end of the unit
  (object-like and function-like; parameters without blanks; the body as the
  preprocessor prints it), each with the header whose #define stands at the
  end (its home): a header pasted whole defines its own names itself, so the
  table must not answer for them. Each macro is marked where windows.h alone
  defines it (`-dM`): a program has those names before its own headers, and
  the others only where it includes their headers first. The compiler's own predefined macros are kept where
  they describe the target (_WIN32, __i386__, __stdcall, __SIZEOF_INT__,
  __INT_MAX__, ...) and dropped where they describe this compiler or its options rather
  than 32-bit Windows (__GNUC__, __VERSION__, __GCC_*, __OPTIMIZE__, i386, ...:
  see _COMPILER_ONLY).
- Enumerators: the names are scanned from the `enum {...}` bodies of the
  preprocessed unit; their values are asked of the compiler.
- Types: every typedef name and every complete struct/union/enum tag
  ("struct _RECT"), with kind, sizeof and signedness asked of the compiler
  (sizeof, __builtin_classify_type, (T)-1 < 0). A typedef of a type whose
  size C does not give (void, a function type, a struct never completed) is
  kept with kind Other and size 0, so that a cast to it still reads as a cast.
- Records: the layout of every complete structure and union, under its tag
  ("struct _RECT") and under each typedef name of it ("RECT"), read from the
  debugging information that the compiler writes for the unit
  (dwarf_layouts.py: sizes, offsets, bit positions, member types) with the
  alignment asked of it (__alignof__). The members of an anonymous member are
  listed in its place, with their own offsets, as C names them; a record
  that C gives no name (the type of `struct {...} u;`) is named for the
  member, "union _LARGE_INTEGER.u", and a member's type names it so. A
  record whose tag or typedef name the type table holds with another size is
  left out.

The output is a C++ source with four sorted constexpr arrays and the members
that the records' spans point into, an index of
each by the hash of its names (SdkTable.h), and windowsSdkTable(). It depends
only on the compiler and its headers: names are sorted by their bytes and
each appears once, so the same compiler gives the same file byte for byte.
"""

import argparse
import concurrent.futures
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compiler_oracle  # noqa: E402
import dwarf_layouts  # noqa: E402

# The SDK as an application sees it. winsock2.h comes before windows.h, as it
# must; winhttp.h is left out because it redefines wininet.h's types, C++-only
# headers (comdef.h, gdiplus.h) have nothing for C, pshpack*.h would pack
# every structure after it, and headers that clash with these (dinput.h,
# dmusici.h, d3d8.h, ...) stay out. So do headers whose names other headers
# declare with other values, where the table would give a wrong number rather
# than none: dbghelp.h and imagehlp.h (netmon.h's ADDRESS), mtxadmin.h
# (mtsadmin.h's mtsErr* values) and corhdr.h (correg.h's mdt* values).
# mingw's POSIX headers are not the SDK.
SDK_HEADERS = [
    "winsock2.h", "ws2tcpip.h", "mswsock.h", "windows.h",
    "commctrl.h", "commdlg.h", "shellapi.h", "shlobj.h", "shlwapi.h", "shobjidl.h",
    "richedit.h", "mmsystem.h", "mmreg.h", "msacm.h", "vfw.h", "mciavi.h", "digitalv.h",
    "wininet.h", "winioctl.h", "setupapi.h", "cfgmgr32.h", "devguid.h", "dbt.h", "hidsdi.h",
    "tlhelp32.h", "psapi.h", "olectl.h", "ole2.h", "oleauto.h", "objbase.h",
    "windowsx.h", "iphlpapi.h", "icmpapi.h", "wincrypt.h", "winsvc.h", "lm.h", "lmerr.h",
    "uxtheme.h", "vssym32.h", "dwmapi.h", "d3d9.h", "ddraw.h", "dsound.h",
    "wtsapi32.h", "userenv.h", "sddl.h", "aclapi.h", "ntsecapi.h", "winternl.h", "ntstatus.h",
    "winver.h", "imm.h", "prsht.h", "htmlhelp.h", "exdisp.h", "mshtml.h", "winspool.h",
    "ras.h", "raserror.h", "winnetwk.h", "powrprof.h", "security.h", "schannel.h",
    "wincodec.h", "d2d1.h", "dwrite.h", "activeds.h", "taskschd.h", "wbemidl.h",
    "stdio.h", "stdlib.h", "string.h", "stdint.h", "limits.h", "float.h", "errno.h",
    "tchar.h", "process.h", "io.h", "fcntl.h", "math.h", "time.h",
    # The rest of the commonly used SDK, in an order that compiles, so that
    # the names a header takes from its neighbours are known too.
    "usb.h", "usbiodef.h", "usbioctl.h", "usbspec.h", "xcmc.h", "audioclient.h", "fsrmenums.h",
    "oledb.h", "sql.h", "sqlext.h", "sqltypes.h", "locale.h", "ksmedia.h",
    "ks.h", "ntddcdvd.h", "ntmsapi.h", "sapi.h", "chanmgr.h", "wslapi.h", "codecapi.h",
    "activscp.h", "ntdsapi.h", "mapi.h", "mmddk.h", "wchar.h", "ctype.h", "signal.h", "stddef.h",
    "stdarg.h", "assert.h", "xinput.h", "mmdeviceapi.h", "functiondiscoverykeys_devpkey.h",
    "propkey.h", "propvarutil.h", "knownfolders.h", "shtypes.h", "msi.h", "msiquery.h", "lmcons.h",
    "ntddscsi.h", "ntdddisk.h", "ntddstor.h", "nb30.h", "wincred.h", "wlanapi.h", "netfw.h",
    "iptypes.h", "ipexport.h", "ws2def.h", "mstcpip.h", "ws2ipdef.h", "in6addr.h", "winevt.h",
    "evntrace.h", "evntprov.h", "bcrypt.h", "ncrypt.h", "wintrust.h", "softpub.h", "mscat.h",
    "winefs.h", "winperf.h", "pdh.h", "pdhmsg.h", "lmaccess.h", "dsgetdc.h",
    "winldap.h", "winber.h", "cryptuiapi.h", "comcat.h", "servprov.h", "urlmon.h", "msxml.h",
    "msxml2.h", "dispex.h", "mshtmhst.h", "mshtmdid.h", "exdispid.h", "tom.h", "winscard.h",
    "vfwmsgs.h", "dvdmedia.h", "amvideo.h", "uuids.h", "control.h", "d3d11.h", "dxgi.h", "d3d10.h",
    "GL/gl.h", "GL/glu.h", "dde.h", "ddeml.h", "lzexpand.h", "nspapi.h", "commoncontrols.h",
    "shlguid.h", "shldisp.h", "shellscalingapi.h", "versionhelpers.h", "winsxs.h", "sfc.h",
    "srrestoreptapi.h", "wsipx.h", "wsnwlink.h", "atalkwsh.h", "af_irda.h", "rpc.h", "rpcndr.h",
    "rpcdce.h", "midles.h", "winsafer.h", "mgmtapi.h", "snmp.h", "dhcpcsdk.h", "ipifcons.h",
    "iprtrmib.h", "tcpestats.h", "netioapi.h", "fltdefs.h", "mprapi.h", "rasdlg.h", "raseapif.h",
    "tapi.h", "errors.h", "evcode.h", "dxerr9.h", "d3d9types.h", "timeapi.h", "devpkey.h",
    "newdev.h", "regstr.h", "hidclass.h", "hidusage.h", "hidpi.h", "ntsecpkg.h", "subauth.h",
    "lmshare.h", "lmwksta.h", "lmserver.h", "lmuse.h", "lmapibuf.h", "npapi.h", "winwlx.h",
    "direct.h", "sys/stat.h", "sys/types.h", "malloc.h", "memory.h", "search.h", "conio.h", "dos.h",
    "mbstring.h", "mbctype.h", "inttypes.h", "stdbool.h", "fenv.h", "setjmp.h", "share.h",
    "excpt.h",
    # The API contracts' versions, which the Windows Runtime headers test
    # before each of their declarations.
    "windowscontracts.h",
    # Headers whose types others take for their members (fwpmtypes.h's
    # FWP_BYTE_BLOB, dmusici.h's MUSIC_TIME, bluetoothapis.h's BTH_ADDR, the
    # fsrm*.h interfaces), where they compile with the rest; tapi3if.h and
    # mfobjects.h clash with strmif.h's TIMECODE_SAMPLE and stay out, and so
    # do mapidefs.h, whose names wabdefs.h defines under its own guards, and
    # mpeg2data.h, whose table would hide mpeg2structs.h's enumerators.
    "dmusicc.h", "dmusici.h", "dmplugin.h", "fwptypes.h", "iketypes.h", "ipsectypes.h", "bthdef.h",
    "bthsdpdef.h", "bdatypes.h", "bits1_5.h", "d2d1_1.h", "dxgi1_2.h", "d3dx9shader.h",
    "dwrite_2.h", "dls1.h", "vss.h", "vswriter.h", "windns.h", "pnrpdef.h",
    "winhvplatformdefs.h", "stm.h", "fsrm.h", "windot11.h",
]
# Set before the headers that ask for them.
_CONFIGURATION = {"security.h": "#define SECURITY_WIN32\n"}

# Predefined macros that describe this compiler, its version or its options,
# and not the 32-bit Windows target.
_COMPILER_ONLY = re.compile(
    r"^(__GNUC\w*|__GCC_\w+|__GXX_\w+|__VERSION__|__OPTIMIZE\w*|__NO_INLINE__|__STDC_\w+|"
    r"__REGISTER_PREFIX__|__USER_LABEL_PREFIX__|__PRAGMA_REDEFINE_EXTNAME|"
    r"__HAVE_SPECULATION_SAFE_VALUE|__LAHF_SAHF__|__SEG_FS|__SEG_GS|__code_model_\w+|"
    r"__ATOMIC_\w+|__DEC\w*|__FLT_EVAL_METHOD\w*|__pentiumpro\w*|__i[4-6]86\w*|i[3-6]86|"
    r"__tune_\w+|__SSP\w*|__FINITE_MATH_ONLY__)$")

_KEYWORDS = set("""
auto break case char const continue default do double else enum extern float for goto if
inline int long register restrict return short signed sizeof static struct switch typedef
union unsigned void volatile while _Alignas _Alignof _Atomic _Bool _Complex _Generic
_Imaginary _Noreturn _Static_assert _Thread_local _Float16 _Float32 _Float64 _Float128
_Float32x _Float64x _Decimal32 _Decimal64 _Decimal128 __int128 __float128 __float80
__attribute__ __attribute __extension__ __inline __inline__ __asm __asm__ asm __restrict
__restrict__ __const __const__ __volatile __volatile__ __signed __signed__ __typeof
__typeof__ typeof __complex __complex__ __real__ __imag__ __alignof __alignof__ __label__
__auto_type __thread __builtin_offsetof __builtin_va_arg __builtin_types_compatible_p
__builtin_choose_expr __seg_fs __seg_gs
""".split())
# Keywords whose parenthesised operand holds no declared name.
_SKIPPED_GROUPS = {"__attribute__", "__attribute", "__asm", "__asm__", "asm", "__declspec",
                   "_Alignas", "__typeof", "__typeof__", "typeof", "_Static_assert"}

_TOKEN = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|[A-Za-z_$][\w$]*|\.?\d[\w.]*|\S')
_IDENTIFIER = re.compile(r"^[A-Za-z_$][\w$]*$")
_DEFINE = re.compile(r"^#define ([A-Za-z_$][\w$]*)(\(([^)]*)\))?(?: (.*))?$")

# __builtin_classify_type results, from GCC's typeclass.h.
_INTEGER_CLASSES = {1, 2, 3, 4}  # integer, char, enumeral, boolean
_POINTER_CLASS = 5
_REAL_CLASS = 8

_FLAGS = ["-x", "c", "-std=gnu17", "-Werror=pointer-arith"]


def header_text():
    parts = []
    for name in SDK_HEADERS:
        parts.append(_CONFIGURATION.get(name, ""))
        parts.append(f"#include <{name}>\n")
    return "".join(parts)


def windows_h_names(compiler, work):
    """The names of the macros that windows.h alone defines, for a program of
    the table's (32-bit, ANSI): the names a Windows program has before any
    header of its own."""
    with open(os.path.join(work, "windows-only.h"), "w") as out:
        out.write("#include <windows.h>\n")
    status, text, stderr = compiler_oracle.run([compiler, *_FLAGS, "-dM", "-E", "windows-only.h"], cwd=work)
    if status != 0:
        raise compiler_oracle.CompilerFailure(stderr)
    return {m.group(1) for m in map(_DEFINE.match, text.splitlines()) if m}


def read_macros(compiler, header, work):
    """The macros at the end of the unit, minus the compiler-only predefined
    ones: name -> (function_like, parameters, body, home), where home is the
    base name of the header whose #define stands at the end ("" for the
    compiler's own)."""
    status, predefined_text, stderr = compiler_oracle.run([compiler, *_FLAGS, "-dM", "-E", os.devnull])
    if status != 0:
        raise compiler_oracle.CompilerFailure(stderr)
    predefined = {m.group(1) for m in map(_DEFINE.match, predefined_text.splitlines()) if m}
    status, text, stderr = compiler_oracle.run([compiler, *_FLAGS, "-dD", "-E", header], cwd=work)
    if status != 0:
        raise compiler_oracle.CompilerFailure(stderr)
    macros = {}
    for name, (function_like, parameters, body, path) in compiler_oracle.macro_record(text).items():
        if name in predefined and _COMPILER_ONLY.match(name):
            continue
        home = "" if path.startswith("<") or path == header else os.path.basename(path)
        macros[name] = (function_like, re.sub(r"\s+", "", parameters), body, home)
    return macros


def skip_group(tokens, i):
    """The index after the balanced parenthesised group that starts at i (or i)."""
    if i >= len(tokens) or tokens[i] != "(":
        return i
    depth = 0
    while i < len(tokens):
        if tokens[i] == "(":
            depth += 1
        elif tokens[i] == ")":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def scan_declarations(tokens):
    """Enumerator names, typedef-name candidates and tag candidates of the unit.

    The scan is deliberately generous: every candidate is checked by the
    compiler, which drops what is not an enumerator or a type.
    """
    enumerators, typedefs, tags = set(), set(), set()
    n = len(tokens)
    for i, token in enumerate(tokens):
        if token in ("struct", "union", "enum"):
            j = i + 1
            while j < n and tokens[j] in _SKIPPED_GROUPS:
                j = skip_group(tokens, j + 1)
            if j < n and _IDENTIFIER.match(tokens[j]) and tokens[j] not in _KEYWORDS:
                tags.add(f"{token} {tokens[j]}")
                j += 1
            if token == "enum" and j < n and tokens[j] == "{":
                depth, start = 0, j + 1
                item_start = True
                for k in range(start, n):
                    t = tokens[k]
                    if t in "([{":
                        depth += 1
                    elif t in ")]}":
                        if depth == 0:
                            break
                        depth -= 1
                    elif t == "," and depth == 0:
                        item_start = True
                        continue
                    if item_start and depth == 0 and _IDENTIFIER.match(t):
                        enumerators.add(t)
                    item_start = False
        elif token == "typedef":
            depth_brace = 0
            j = i + 1
            after_tag = False
            while j < n:
                t = tokens[j]
                # A body ends what a tag keyword began: the name after
                # `typedef enum {...}` is the typedef's.
                if t == "{":
                    depth_brace += 1
                    after_tag = False
                elif t == "}":
                    depth_brace -= 1
                    after_tag = False
                elif t == ";" and depth_brace == 0:
                    break
                elif depth_brace == 0:
                    if t in _SKIPPED_GROUPS:
                        j = skip_group(tokens, j + 1)
                        continue
                    if _IDENTIFIER.match(t) and t not in _KEYWORDS and not after_tag:
                        typedefs.add(t)
                    after_tag = t in ("struct", "union", "enum")
                j += 1
    return enumerators, typedefs, tags


def ask_enumerators(compiler, work, names):
    lines = {name: f"const long long tavrin_e_{i} = {name};" for i, name in enumerate(sorted(names))}
    index = {name: i for i, name in enumerate(sorted(names))}
    symbols, _, _ = compiler_oracle.evaluate(compiler, _FLAGS, '#include "sdk.h"\n', lines,
                                          os.path.join(work, "enumerators"))
    values = {}
    for name, i in index.items():
        value = compiler_oracle.as_integer(symbols.get(f"_tavrin_e_{i}"))
        if value is not None:
            values[name] = value
    return values


def ask_types(compiler, work, names):
    """Kind, size and signedness of each type name that the compiler accepts."""
    ordered = sorted(names)
    lines = {}
    for i, name in enumerate(ordered):
        t = f"tavrin_t_{i}"
        lines[name] = (f"typedef {name} {t}; "
                       f"const long long tavrin_s_{i} = sizeof({t}); "
                       f"const long long tavrin_c_{i} = __builtin_classify_type(*({t}*)0); "
                       f"const long long tavrin_a_{i} = __builtin_types_compatible_p({t}, __typeof__((0, *({t}*)0)));")
    symbols, rejected, _ = compiler_oracle.evaluate(compiler, _FLAGS, '#include "sdk.h"\n', lines,
                                                 os.path.join(work, "types"))
    measured = {}
    for i, name in enumerate(ordered):
        if name in rejected:
            continue
        size = compiler_oracle.as_integer(symbols.get(f"_tavrin_s_{i}"))
        kind_class = compiler_oracle.as_integer(symbols.get(f"_tavrin_c_{i}"))
        not_array = compiler_oracle.as_integer(symbols.get(f"_tavrin_a_{i}"))
        if size is None or kind_class is None or not_array is None:
            continue
        measured[name] = (size, kind_class, not_array)

    # Typedef names that are types of no size (void, functions, incomplete
    # structs). Tags of incomplete types are not kept: "struct X" reads as a
    # type without the table.
    unsized = sorted(n for n in rejected if " " not in n)
    lines = {name: f"typedef {name} tavrin_u_{i};" for i, name in enumerate(unsized)}
    integers = sorted(n for n, (_, c, _a) in measured.items() if c in _INTEGER_CLASSES)
    sign_lines = {name: f"const long long tavrin_g_{i} = ({name})-1 < ({name})0;"
                  for i, name in enumerate(integers)}
    # A pointer to a function: dereferenced twice, it is the same function
    # (a pointer to anything else is refused, or is another type). A pointer
    # to void, dereferenced, is void.
    pointers = sorted(n for n, (_, c, a) in measured.items() if c == _POINTER_CLASS and a)
    function_lines = {}
    for i, name in enumerate(pointers):
        function_lines[name] = (f"const long long tavrin_f_{i} = __builtin_types_compatible_p("
                                f"__typeof__(*({name})0), __typeof__(**({name})0));")
        function_lines[name + " void"] = (f"const long long tavrin_v_{i} = __builtin_types_compatible_p("
                                          f"__typeof__(*({name})0), void);")
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        unsized_job = pool.submit(compiler_oracle.evaluate, compiler, _FLAGS, '#include "sdk.h"\n',
                                  lines, os.path.join(work, "unsized"))
        sign_job = pool.submit(compiler_oracle.evaluate, compiler, _FLAGS, '#include "sdk.h"\n',
                               sign_lines, os.path.join(work, "signs"))
        function_job = pool.submit(compiler_oracle.evaluate, compiler, _FLAGS, '#include "sdk.h"\n',
                                   function_lines, os.path.join(work, "function-pointers"))
        _, unsized_rejected, _ = unsized_job.result()
        sign_symbols, _, _ = sign_job.result()
        function_symbols, _, _ = function_job.result()
    to_functions = {name for i, name in enumerate(pointers)
                    if compiler_oracle.as_integer(function_symbols.get(f"_tavrin_f_{i}")) == 1}
    to_void = {name for i, name in enumerate(pointers)
               if compiler_oracle.as_integer(function_symbols.get(f"_tavrin_v_{i}")) == 1}

    types = {}
    for i, name in enumerate(integers):
        signed = compiler_oracle.as_integer(sign_symbols.get(f"_tavrin_g_{i}"))
        if signed is None:
            continue
        types[name] = ("Integer", measured[name][0], bool(signed))
    for name, (size, kind_class, not_array) in measured.items():
        if name in types or kind_class in _INTEGER_CLASSES:
            continue
        if kind_class == _POINTER_CLASS and not_array:
            kind = "FunctionPointer" if name in to_functions else "VoidPointer" if name in to_void else "Pointer"
            types[name] = (kind, size, False)
        elif kind_class == _REAL_CLASS:
            types[name] = ("Floating", size, True)
        else:
            types[name] = ("Other", size, False)
    for name in unsized:
        if name not in unsized_rejected:
            types[name] = ("Other", 0, False)
    return types


def ask_records(compiler, work):
    """The unit's records (dwarf_layouts.Layouts.records), each with its
    alignment: name -> (Record, alignment)."""
    layouts = dwarf_layouts.compile_layouts(compiler, _FLAGS, "sdk.h", work, cwd=work)
    probes = dwarf_layouts.alignment_probes(layouts)
    symbols, _, _ = compiler_oracle.evaluate(compiler, _FLAGS, '#include "sdk.h"\n', probes,
                                          os.path.join(work, "alignments"))
    records = {}
    for i, name in enumerate(sorted(layouts.records)):
        alignment = compiler_oracle.as_integer(symbols.get(f"_tavrin_al_{i}"))
        if alignment:
            records[name] = (layouts.records[name], alignment)
    return records


def consistent_records(records, types):
    """The records whose name the type table holds with the same size, or
    does not hold at all (the names that C gives no record)."""
    kept = {}
    for name, (record, alignment) in records.items():
        typed = types.get(name)
        if typed is not None and (typed[0] != "Other" or typed[1] != record.size):
            continue
        kept[name] = (record, alignment)
    return kept


def cpp_string(text):
    """A C++ string literal (with the sv suffix) holding `text`'s bytes."""
    out = ['"']
    for byte in text.encode("latin-1"):
        c = chr(byte)
        if c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= byte < 0x7F:
            out.append(c)
        else:
            out.append(f"\\{byte:03o}")
    out.append('"sv')
    return "".join(out)


def byte_order(name):
    return name.encode("latin-1")


def name_hash(name):
    """32-bit FNV-1a over the name's bytes: sdkNameHash in SdkTable.h."""
    value = 0x811C9DC5
    for byte in name.encode("latin-1"):
        value = ((value ^ byte) * 0x01000193) & 0xFFFFFFFF
    return value


def index_arrays(prefix, names):
    """The index of an array holding `names` in this order: its hashes in
    ascending order and, beside each, the position of its name."""
    pairs = sorted((name_hash(name), position) for position, name in enumerate(names))
    out = []
    for suffix, column in (("Hashes", 0), ("Entries", 1)):
        out.append(f"constexpr std::uint32_t k{prefix}{suffix}[] = {{\n")
        for start in range(0, len(pairs), 10):
            out.append("    " + " ".join(f"{pair[column]}u," for pair in pairs[start:start + 10]) + "\n")
        out.append("};\n\n")
    return out


def write_table(path, compiler_version, macros, enumerators, types, records, with_windows_h):
    out = []
    out.append("// The Windows SDK as a 32-bit program sees it: generated at build time by\n")
    out.append("// scripts/generate-sdk-table.py from the mingw-w64 headers. Do not edit.\n")
    out.append(f"// Compiler: {compiler_version}\n")
    out.append(f"// {len(macros)} macros, {len(enumerators)} enumerators, {len(types)} types, "
               f"{len(records)} records.\n")
    out.append('#include "csemantics/SdkTable.h"\n\n#include <cstdint>\n#include <string_view>\n\n')
    out.append("namespace tavrin::csemantics {\nnamespace {\n\nusing namespace std::string_view_literals;\n\n")
    # The macros' homes, by the position of their names in kHeaders; 0 is none.
    homes = [""] + sorted({macro[3] for macro in macros.values()} - {""}, key=byte_order)
    home_index = {home: i for i, home in enumerate(homes)}
    out.append("constexpr std::string_view kHeaders[] = {\n")
    for home in homes:
        out.append(f"    {cpp_string(home)},\n")
    out.append("};\n\n")
    out.append("constexpr SdkMacro kMacros[] = {\n")
    for name in sorted(macros, key=byte_order):
        function_like, parameters, body, home = macros[name]
        out.append(f"    {{{cpp_string(name)}, {'true' if function_like else 'false'}, "
                   f"{cpp_string(parameters)}, {cpp_string(body)}, {home_index[home]}, "
                   f"{'true' if name in with_windows_h else 'false'}}},\n")
    out.append("};\n\nconstexpr SdkEnumerator kEnumerators[] = {\n")
    for name in sorted(enumerators, key=byte_order):
        value = enumerators[name]
        literal = f"{value}" if value > -(1 << 63) else "INT64_MIN"
        out.append(f"    {{{cpp_string(name)}, {literal}}},\n")
    out.append("};\n\nconstexpr SdkType kTypes[] = {\n")
    for name in sorted(types, key=byte_order):
        kind, size, signed = types[name]
        out.append(f"    {{{cpp_string(name)}, SdkTypeKind::{kind}, {size}, {'true' if signed else 'false'}}},\n")
    out.append("};\n\n")
    # The members of each record once, in the order of its first name; a
    # typedef's record shares its tag's members.
    record_names = sorted(records, key=byte_order)
    placed = {}
    out.append("constexpr SdkMember kMembers[] = {\n")
    at = 0
    for name in record_names:
        record = records[name][0]
        if id(record) in placed:
            continue
        placed[id(record)] = at
        for member in record.members:
            out.append(f"    {{{cpp_string(member.name)}, {member.offset}, {member.size}, {member.bit_offset}, "
                       f"{member.bit_width}, {cpp_string(member.type)}}},\n")
        at += len(record.members)
    if at == 0:
        out.append("    {},\n")  # C++ has no empty arrays
    out.append("};\n\nconstexpr SdkRecord kRecords[] = {\n")
    for name in record_names:
        record, alignment = records[name]
        out.append(f"    {{{cpp_string(name)}, {record.size}, {alignment}, "
                   f"{{kMembers + {placed[id(record)]}, {len(record.members)}}}}},\n")
    out.append("};\n\n")
    out += index_arrays("Macro", sorted(macros, key=byte_order))
    out += index_arrays("Enumerator", sorted(enumerators, key=byte_order))
    out += index_arrays("Type", sorted(types, key=byte_order))
    out += index_arrays("Record", record_names)
    out.append("}  // namespace\n\n")
    out.append("const SdkTable& windowsSdkTable() noexcept {\n")
    out.append("  static constexpr SdkTable table{kMacros, kEnumerators, kTypes,\n"
               "                                 {{kMacroHashes, kMacroEntries},\n"
               "                                  {kEnumeratorHashes, kEnumeratorEntries},\n"
               "                                  {kTypeHashes, kTypeEntries},\n"
               "                                  {kRecordHashes, kRecordEntries}},\n"
               "                                 kHeaders, kRecords};\n")
    out.append("  return table;\n}\n\n}  // namespace tavrin::csemantics\n")
    text = "".join(out)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="latin-1", newline="\n") as new:
        new.write(text)
    os.replace(temporary, path)


def write_depfile(path, output, work):
    """A make-style dependency file: the table depends on every header read."""
    with open(os.path.join(work, "sdk.d"), encoding="latin-1") as made:
        text = made.read().replace("\\\n", " ")
    headers = sorted(set(text.partition(":")[2].split()) - {"sdk.h"})
    lines = [f"{_make_escape(output)}:"] + [f" {_make_escape(h)}" for h in headers]
    with open(path, "w", encoding="latin-1") as out:
        out.write(" \\\n".join(lines) + "\n")


def _make_escape(path):
    return path.replace(" ", "\\ ").replace("#", "\\#")


def generate(compiler, output, work, depfile=None):
    started = time.monotonic()
    header = os.path.join(work, "sdk.h")
    with open(header, "w") as out:
        out.write(header_text())
    status, version, stderr = compiler_oracle.run([compiler, "--version"])
    if status != 0:
        raise compiler_oracle.CompilerFailure(stderr)
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        macros_job = pool.submit(read_macros, compiler, "sdk.h", work)
        status, preprocessed, stderr = compiler_oracle.run([compiler, *_FLAGS, "-E", "-P", "-MD", "-MF", "sdk.d", "sdk.h"],
                                                          cwd=work)
        if status != 0:
            raise compiler_oracle.CompilerFailure(stderr)
        macros = macros_job.result()
    with_windows_h = windows_h_names(compiler, work)
    enumerator_names, typedef_names, tag_names = scan_declarations(_TOKEN.findall(preprocessed))
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        enumerators_job = pool.submit(ask_enumerators, compiler, work, enumerator_names)
        types_job = pool.submit(ask_types, compiler, work, typedef_names | tag_names)
        records_job = pool.submit(ask_records, compiler, work)
        enumerators = enumerators_job.result()
        types = types_job.result()
        records = consistent_records(records_job.result(), types)
    write_table(output, version.splitlines()[0], macros, enumerators, types, records, with_windows_h)
    if depfile:
        write_depfile(depfile, output, work)
    print(f"generate-sdk-table: {len(macros)} macros, {len(enumerators)} enumerators, "
          f"{len(types)} types, {len(records)} records in {time.monotonic() - started:.1f} s", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True, help="the C++ source to write")
    parser.add_argument("--depfile", help="also write the headers read, as a make dependency file")
    parser.add_argument("--compiler", default="i686-w64-mingw32-gcc")
    parser.add_argument("--keep-work", metavar="DIR", help="keep the intermediate files in DIR")
    args = parser.parse_args()
    try:
        if args.keep_work:
            os.makedirs(args.keep_work, exist_ok=True)
            generate(args.compiler, args.output, os.path.abspath(args.keep_work), args.depfile)
        else:
            with tempfile.TemporaryDirectory(prefix="tavrin-sdk-") as work:
                generate(args.compiler, args.output, work, args.depfile)
    except (compiler_oracle.CompilerFailure, OSError) as error:
        print(f"generate-sdk-table: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
