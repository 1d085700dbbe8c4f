#!/usr/bin/env python3
"""Compares `tavrin-convert --values=c` with the C compiler over the mingw-w64 headers.

    differential-c-semantics.py --convert build/native/cli/tavrin-convert
        [--headers /usr/share/mingw-w64/include] [--compiler i686-w64-mingw32-gcc]
        [--jobs 2] [--report FILE] [--only GLOB]

For every top-level header (*.h; the subfolders hold kernel-mode, C++-only or
internal headers that no user program includes alone) that compiles with
i686-w64-mingw32-gcc, after windows.h as a program includes it (from a
precompiled windows.h, which keeps the test fast) or else alone:

- the names come from the compiler's own record of the unit (`-E -dD`),
  which shows each #define and #undef as the preprocessor carries it out,
  under the name of the file it stands in: a name is compared when its
  definition at the end of the unit is the one in the header's own text,
  object-like with a replacement. Every other name that the header's text
  defines, and every macro that the unit has beyond its prelude but that the
  header's text does not define, is counted in the report under the reason
  it is not compared (function-like or empty for the compiler, not defined at
  the end of the unit, its definition at the end in another header, defined
  by another header that it includes), with examples;
- the compiler evaluates each compared name, in one compile per header
  (compiler_oracle.py): its type class, sizeof, its value when it is an
  integer, whether it is an integer constant expression (a file-scope array
  bound that is not one draws "variably modified"), and the bytes of a string
  literal;
- tavrin-convert converts the header's own text, which it reads as the
  compiler does (its conditional groups, the definition that stands at the
  end), and its `.常量` lines are compared with the compiler's values:
  integers as signed 32-bit decimals (64-bit for 64-bit types), strings as the
  text in code page 936.
- enumerators: every enumerator that the header's own text declares in the
  groups the compiler takes, as the unit's preprocessed text shows them (the
  same -E run, under the line markers of the header's file;
  read_preprocessed), is evaluated by the compiler at the end of the unit in
  the same compile as the macros, and compared with tavrin's line for that
  name, the last one where the name has more than one (an enumerator, and a
  macro of the same name): the value that the name has at the end of the
  header. A missing line and a "cannot be evaluated" line are misses.
- layouts: see ask_layouts.

Targets (exit status 1 when one is missed): at least 99.7% of the integer
macros get the compiler's value; none gets a different number (a miss must
be a "cannot be evaluated" line, or no line where tavrin's reading of a
condition differs from the compiler's, which the report lists); at least
99.9% of the string macros get the compiler's text; no enumerator gets a different
number, and at least 99.9% get the compiler's value; no size or offset of a
record gets a different number or no line, and at least 99% get the
compiler's value.

The report ends with the processor time of each phase (preprocessing,
evaluating, tavrin-convert, layouts), the commands' and the script's own:
compare runs by these, not by the wall time of a shared machine.
"""

import argparse
import bisect
import collections
import concurrent.futures
import fnmatch
import functools
import glob
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compiler_oracle  # noqa: E402
import dwarf_layouts  # noqa: E402

_FLAGS = ["-std=gnu17", "-fno-diagnostics-show-caret", "-fdiagnostics-color=never"]
# A header that does not compile stops at its first errors rather than after thousands.
_FIRST_ERRORS = 10
_DEFINE = re.compile(rb"^[ \t\f\v]*#[ \t\f\v]*define[ \t\f\v]+([A-Za-z_$][\w$]*)(\(?)(.*)$")
# How each header is compiled, in order of preference: after windows.h, as a
# program includes it (from the precompiled windows.h), or else alone.
_MODES = (("after windows.h", '#include "tavrin_windows.h"\n'), ("alone", ""))
_IDENTIFIER = re.compile(rb"[A-Za-z_$][\w$]*")
_LITERAL = re.compile(rb'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
_CONSTANT = "\u5e38\u91cf".encode("gbk")  # 常量
_CANNOT = "\u65e0\u6cd5\u8ba1\u7b97".encode("gbk")  # 无法计算
# The reasons that say GCC and Microsoft's compiler differ: 行的条件取决于编译器
# (a condition on the compiler) and 各编译器给出的值不同 (a value).
_COMPILERS_DIFFER = ("\u884c\u7684\u6761\u4ef6\u53d6\u51b3\u4e8e\u7f16\u8bd1\u5668".encode("gbk"),
                     "\u5404\u7f16\u8bd1\u5668\u7ed9\u51fa\u7684\u503c\u4e0d\u540c".encode("gbk"))
_OPEN_QUOTE = "\u201c".encode("gbk")
_CLOSE_QUOTE = "\u201d".encode("gbk")
_INTEGER_CLASSES = {1, 2, 3, 4}


# ---------------------------------------------------------------- the header's own text

def strip_comments(text):
    """The text with backslash-newlines joined and comments replaced by a space."""
    text = text.replace(b"\r\n", b"\n").replace(b"\\\n", b"")
    out = bytearray()
    i, n = 0, len(text)
    while i < n:
        c = text[i:i + 1]
        if c == b"/" and text[i + 1:i + 2] == b"*":
            end = text.find(b"*/", i + 2)
            i = n if end < 0 else end + 2
            out += b" "
        elif c == b"/" and text[i + 1:i + 2] == b"/":
            end = text.find(b"\n", i)
            i = n if end < 0 else end
            out += b" "
        elif c in (b'"', b"'"):
            j = i + 1
            while j < n and text[j:j + 1] not in (c, b"\n"):
                j += 2 if text[j:j + 1] == b"\\" else 1
            j = min(j + 1, n) if text[j:j + 1] == c else j
            out += text[i:j]
            i = j
        else:
            out += c
            i += 1
    return bytes(out)


def read_definitions(text):
    """Every #define of the text, for the texts of its definitions:
    name -> list of (function_like, body). Which names are compared is the
    compiler's to say (select_names)."""
    definitions = collections.defaultdict(list)
    for line in strip_comments(text).split(b"\n"):
        match = _DEFINE.match(line)
        if not match:
            continue
        function_like = match.group(2) == b"("
        rest = match.group(3)
        if function_like:
            close = rest.find(b")")
            rest = rest[close + 1:] if close >= 0 else b""
        body = b" ".join(rest.split())
        definitions[match.group(1).decode("latin-1")].append((function_like, body))
    return definitions


def referenced_names(body):
    return {m.decode("latin-1") for m in _IDENTIFIER.findall(_LITERAL.sub(b" ", body))}


# ---------------------------------------------------------------- which names are compared

@functools.lru_cache(maxsize=None)
def _real_path(path):
    """The file's real path ("<built-in>" as it is): headers are named by
    many paths, and a record names a few hundred files many times over."""
    return path if path.startswith("<") else os.path.realpath(path)


class Prelude:
    """What a mode's prelude leaves: its macros with their files and the
    enumerators of each of its files (compiler_macros), and a file of its
    definitions that -imacros reads before a header, so that each header is
    preprocessed without preprocessing windows.h again (a tenth of the
    time). A header that the prelude has read already is skipped then (its
    guard is defined): its enumerators are the prelude's."""

    def __init__(self, compiler, work, mode, text):
        self.macros, self.enumerators, self.identifiers = compiler_macros(compiler, work, text) or (None, {}, set())
        self.state = None
        # The same, as the compiler's record holds them, for macro_record.
        self.record = {name: (function_like, parameters[1:-1], body, file)
                       for name, (function_like, body, file, parameters) in (self.macros or {}).items()}
        if self.macros is None or not text:
            return
        predefined = compiler_macros(compiler, work, "")[0]
        self.state = os.path.join(work, "state-" + re.sub(r"\W", "_", mode) + ".h")
        with open(self.state, "w", encoding="latin-1") as out:
            for name, (function_like, body, _, parameters) in self.macros.items():
                if name not in predefined:
                    out.write(f"#define {name}{parameters} {body}\n")


def compiler_macros(compiler, work, prelude, header=None, state=None):
    """The macros defined at the end of `prelude` and then the header, as the
    compiler's record of the unit (-E -dD) shows them, the enumerators that
    the unit declares and the identifiers of its text (read_preprocessed):
    (macros, enumerators, identifiers), or None when the unit does not
    preprocess. `macros` maps a name to
    (function_like, body, file, parameters), where `file` is the real path of
    the file whose #define stands at the end (GCC's own float.h and
    mingw-w64's have one name).
    With `state` (a Prelude), its definitions are read first (-imacros) and
    keep the files its own record gives them."""
    source = os.path.join(work, "macros-" + re.sub(r"\W", "_", header or "prelude") + ".c")
    with open(source, "w", encoding="latin-1") as out:
        out.write(prelude + (f"#include <{header}>\n" if header else ""))
    imacros = ["-imacros", state.state] if state is not None and state.state else []
    status, stdout, _ = compiler_oracle.run([compiler, *_FLAGS, "-I", work, *imacros, "-E", "-dD", source],
                                            timeout=300)
    if status != 0:
        return None
    # The prelude's own macros come with the files its record gives them.
    start, known = (state.record, state.state) if imacros else (None, None)
    if known:
        stdout = without_file_block(stdout, known)
    macros = {}
    for name, (function_like, parameters, body, path) in compiler_oracle.macro_record(stdout, start, known).items():
        file = _real_path(path)
        macros[name] = (function_like, body, file, f"({parameters})" if function_like else "")
    return (macros, *read_preprocessed(stdout))


_LINE_MARKER = re.compile(r'^# \d+ "(.*)"')
_ENUM = re.compile(r"\benum\b")
_IDENTIFIER_TEXT = re.compile(r"[A-Za-z_$][\w$]*")
_C_TOKEN = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|[A-Za-z_$][\w$]*|\.?\d(?:[eEpP][+-]|[\w.])*|\S')
_ATTRIBUTES = {"__attribute__", "__attribute", "__declspec"}
_OPENING = {"(": ")", "[": "]", "{": "}"}


def read_preprocessed(preprocessed):
    """The enumerators that a preprocessed unit (-E output) declares, and the
    identifiers of its text: (enumerators, identifiers).

    `enumerators` lists them in the order of the unit, under the real path of
    the file where each name stands (the line markers say which): path ->
    [names]. Only the groups that the
    compiler took are in its output, and every macro is expanded, so a name
    is the one the compiler declares. The scan reads each `enum` with a body
    (attributes, a tag and a fixed type before it; attributes and an
    initializer after a name) and nothing else; it is generous, for the
    compiler says afterwards which names are constants.

    `identifiers` holds every name that the text after preprocessing holds
    (in string literals too): a name that the unit declares is among them."""
    kept, starts, files = [], [], []
    current, offset = "", 0
    for line in preprocessed.split("\n"):
        if line.startswith("#"):
            marker = _LINE_MARKER.match(line)
            if marker:
                current = marker.group(1)
            continue
        if not files or files[-1] != current:
            starts.append(offset)
            files.append(current)
        kept.append(line)
        offset += len(line) + 1
    text = "\n".join(kept)
    identifiers = set(_IDENTIFIER_TEXT.findall(text))
    found = collections.defaultdict(list)
    if "enum" not in identifiers:
        return found, identifiers
    for match in _ENUM.finditer(text):
        tokens = _C_TOKEN.finditer(text, match.end())
        for name, at in _enumeration_body(tokens):
            found[_real_path(files[bisect.bisect_right(starts, at) - 1])].append(name)
    return found, identifiers


def _enumeration_body(tokens):
    """(name, offset) of each enumerator of the body that follows `enum` in
    `tokens` (an iterator of matches), or nothing when no body follows."""
    def after_attributes(token):
        while token is not None and token.group() in _ATTRIBUTES:
            token = next(tokens, None)
            if token is not None and token.group() == "(":
                token = skip_group(token)
        return token

    def skip_group(token):
        """The token after the balanced group that `token` opens."""
        depth = 0
        while token is not None:
            t = token.group()
            if t in _OPENING:
                depth += 1
            elif t in (")", "]", "}"):
                depth -= 1
                if depth == 0:
                    return next(tokens, None)
            token = next(tokens, None)
        return None

    token = after_attributes(next(tokens, None))
    if token is not None and _NAME.match(token.group()):
        token = after_attributes(next(tokens, None))
    if token is not None and token.group() == ":":
        while token is not None and token.group() not in ("{", ";"):
            token = next(tokens, None)
    if token is None or token.group() != "{":
        return []
    found = []
    while True:
        token = next(tokens, None)
        if token is None or token.group() == "}" or not _NAME.match(token.group()):
            return found
        name = token
        token = after_attributes(next(tokens, None))
        if token is not None and token.group() == "=":
            token = next(tokens, None)
            while token is not None and token.group() not in (",", "}"):
                token = skip_group(token) if token.group() in _OPENING else next(tokens, None)
        if token is None or token.group() not in (",", "}"):
            return found
        found.append((name.group(), name.start()))
        if token.group() == "}":
            return found


def without_file_block(preprocessed, path):
    """The compiler's record of a unit without the lines of the -imacros file
    `path`: its #define lines, up to the next line marker. They are the
    Prelude's, known already, and reading them again for every header would
    take a good part of the test's own time."""
    marker = preprocessed.find(f' "{path}"')
    if marker < 0:
        return preprocessed
    begin = preprocessed.rfind("\n", 0, marker) + 1
    end = preprocessed.find("\n# ", marker)
    return preprocessed[:begin] + (preprocessed[end + 1:] if end >= 0 else "")


_NOT_AT_END = "not defined at the end of the unit (#undef, or only in a branch not taken)"
_FUNCTION_LIKE = "function-like for the compiler"
_EMPTY = "empty for the compiler"
_OTHER_FILE = "defined by the header's text, but the definition at the end is another header's"
_INCLUDED = "defined by a header that it includes, not by its own text"


def select_names(path, definitions, macros, before):
    """The names of a header that are compared, and the others by reason.

    `macros` is the compiler's record at the end of the unit, `before` the
    same for the prelude alone. A name is compared when the header's text
    defines it and the definition at the end of the unit is the header's,
    object-like with a replacement. Returns (names, skipped): skipped maps
    each reason to its names.
    """
    names = set()
    skipped = collections.defaultdict(set)
    for name in definitions:
        macro = macros.get(name)
        if macro is None:
            skipped[_NOT_AT_END].add(name)
        elif macro[2] != _real_path(path):
            skipped[_OTHER_FILE].add(name)
        elif macro[0]:
            skipped[_FUNCTION_LIKE].add(name)
        elif not macro[1]:
            skipped[_EMPTY].add(name)
        else:
            names.add(name)
    for name, macro in macros.items():
        if name not in definitions and before.get(name) != macro:
            skipped[_INCLUDED].add(name)
    return names, skipped


# ---------------------------------------------------------------- the compiler's side

def prepare_precompiled_windows_h(compiler, work, debug=()):
    """The precompiled windows.h in `work`; `debug` holds the debugging
    options of the units that include it (a precompiled header serves units
    compiled with its own options)."""
    os.makedirs(work, exist_ok=True)
    header = os.path.join(work, "tavrin_windows.h")
    with open(header, "w") as out:
        out.write("#include <windows.h>\n")
    status, _, stderr = compiler_oracle.run([compiler, *_FLAGS, *debug, "-x", "c-header", header,
                                             "-o", header + ".gch"])
    if status != 0:
        raise compiler_oracle.CompilerFailure(stderr)


def evaluation_entry(name, i):
    """The lines that ask the compiler about macro `name` (symbols numbered i)."""
    n = name
    integer = f"__builtin_choose_expr(__builtin_classify_type({n}) <= 4, ({n}), 0)"
    narrow = f"__builtin_types_compatible_p(__typeof__({n}), char[sizeof({n})])"
    wide = f"__builtin_types_compatible_p(__typeof__({n}), __WCHAR_TYPE__[sizeof({n}) / sizeof(__WCHAR_TYPE__)])"
    return (f"#ifdef {n}\n"
            f"const long long tavrin_c_{i} = __builtin_classify_type({n}); "
            f"const long long tavrin_z_{i} = sizeof({n}); "
            f"const long long tavrin_v_{i} = {integer}; "
            f"extern const char tavrin_i_{i}[{integer} ? 1 : 1]; "
            f"const long long tavrin_w_{i} = {narrow} ? 1 : {wide} ? 2 : 0; "
            f"const void *const tavrin_s_{i} = __builtin_choose_expr({narrow} || {wide}, ({n}), (void *)0);\n"
            f"#endif")


_VARIABLY_MODIFIED = re.compile(r"variably modified '?tavrin_i_(\d+)'? at file scope")
_LABEL_REFERENCE = re.compile(r"^\s+\.long\s+([A-Za-z_.$][\w.$]*)\s*$", re.M)


_KEYWORDS = set("""
auto break case char const continue default do double else enum extern float for goto if inline int long
register restrict return short signed sizeof static struct switch typedef union unsigned void volatile while
asm typeof
""".split())


def uses_undeclared_name(name, macros, identifier_sets):
    """Whether the macro `name` surely expands to a name that the unit never
    declares, so that the compiler would reject it: a name that is no macro,
    no keyword, not reserved (`__x`, `_X`: the compiler's own, such as
    __builtin_offsetof) and in none of `identifier_sets` (read_preprocessed),
    reached through object-like macros. A function-like macro on the way (it
    may drop its arguments), `#` or `##` make it unsure: False.

    The compiler rejects such a name as well, but only after looking for a
    name of similar spelling among every name of windows.h, for each one: a
    twentieth of a second, and most of the test's time before this check."""
    seen = set()
    pending = [name]
    undeclared = False
    while pending:
        current = pending.pop()
        if current in seen:
            continue
        seen.add(current)
        macro = macros.get(current)
        if macro is None:
            undeclared = undeclared or not (
                current in _KEYWORDS or current.startswith("__") or re.match(r"_[A-Z]", current)
                or any(current in known for known in identifier_sets))
            continue
        function_like, body = macro[0], macro[1]
        if function_like or "#" in body:
            return False
        pending.extend(t for t in _BODY_TOKEN.findall(body) if _NAME.match(t))
    return undeclared


# A macro body's literals (with their prefixes), numbers and names.
_BODY_TOKEN = re.compile(r'(?:u8|[uUL])?"(?:\\.|[^"\\])*"|(?:u8|[uUL])?\'(?:\\.|[^\'\\])*\''
                         r'|\.?\d(?:[eEpP][+-]|[\w.$])*|[A-Za-z_$][\w$]*')


def enumerator_entry(name, i):
    """The line that asks the compiler what `name` is worth at the end of the
    unit, and its size, for an enumerator."""
    return f"const long long tavrin_e_{i} = ({name}); const long long tavrin_y_{i} = sizeof({name});"


def ask_compiler(compiler, work, header, prelude, names, enumerators=()):
    """What the compiler makes of each macro name and each enumerator after
    `prelude` and the header: (name -> dict, enumerator -> its value as
    tavrin writes it, or None when the compiler does not take the name as an
    integer), or None when the unit does not compile."""
    base = os.path.join(work, re.sub(r"\W", "_", header))
    ordered = sorted(names)
    entries = {("v", name): evaluation_entry(name, i) for i, name in enumerate(ordered)}
    entries.update({("e", name): enumerator_entry(name, i) for i, name in enumerate(enumerators)})
    try:
        symbols, rejected, stderr = compiler_oracle.evaluate(
            compiler, [*_FLAGS, "-I", work], prelude + f"#include <{header}>\n", entries, base,
            first_errors=_FIRST_ERRORS)
    except (compiler_oracle.PreludeFailure, subprocess.TimeoutExpired):
        return None
    not_ice = {int(m.group(1)) for m in _VARIABLY_MODIFIED.finditer(stderr)}
    with open(base + ".s", encoding="latin-1") as text:
        assembly = text.read()
    results = {}
    for i, name in enumerate(ordered):
        if ("v", name) in rejected:
            results[name] = {"state": "not an expression"}
            continue
        kind = compiler_oracle.as_integer(symbols.get(f"_tavrin_c_{i}"))
        if kind is None:
            results[name] = {"state": "undefined"}
            continue
        size = compiler_oracle.as_integer(symbols.get(f"_tavrin_z_{i}"))
        value = compiler_oracle.as_integer(symbols.get(f"_tavrin_v_{i}"))
        width = compiler_oracle.as_integer(symbols.get(f"_tavrin_w_{i}"))
        result = {"state": "defined", "class": kind, "size": size}
        if kind in _INTEGER_CLASSES and i not in not_ice and value is not None:
            result["integer"] = normalise(value, size)
        elif width:
            target = string_target(assembly, f"_tavrin_s_{i}")
            data = symbols.get(target) if target else None
            if data is not None and size is not None and len(data) >= size:
                result["string"] = (width, data[:size])
        results[name] = result
    values = {}
    for i, name in enumerate(enumerators):
        value = compiler_oracle.as_integer(symbols.get(f"_tavrin_e_{i}"))
        size = compiler_oracle.as_integer(symbols.get(f"_tavrin_y_{i}"))
        values[name] = None if ("e", name) in rejected or value is None else normalise(value, size)
    return results, values


def normalise(value, size):
    """The value as tavrin writes it: signed 32-bit for types up to 4 bytes, else signed 64."""
    if size is not None and size <= 4:
        value &= 0xFFFFFFFF
        return value - (1 << 32) if value >= 1 << 31 else value
    value &= (1 << 64) - 1
    return value - (1 << 64) if value >= 1 << 63 else value


def string_target(assembly, symbol):
    """The label that the pointer `symbol` holds, as the assembly writes it."""
    at = assembly.find(f"\n{symbol}:\n")
    if at < 0:
        return None
    match = _LABEL_REFERENCE.match(assembly, at + len(symbol) + 3)
    return match.group(1) if match else None


def expected_text(width, data):
    """The bytes (code page 936) that tavrin should write for a literal, or None
    when the text cannot be a one-line Easy Language text."""
    if width == 1:
        raw = data[:-1]
        try:
            text = raw.decode("gbk")
        except UnicodeDecodeError:
            return None
    else:
        text = data[:-2].decode("utf-16-le", errors="replace")
        if "\ufffd" in text:
            return None
    if any(ord(c) < 0x20 or ord(c) == 0x7F for c in text) or "\u201d" in text:
        return None
    try:
        return text.encode("gbk")
    except UnicodeEncodeError:
        return None


# ---------------------------------------------------------------- tavrin's side

def convert(tavrin, path):
    """name -> ("number", int) | ("text", bytes) | ("cannot", remark) | ("other", line).

    A name with more than one line (an enumerator, and a macro of the same
    name) maps to its last: the lines stand in the order of the text, so the
    last is the one that the name means at its end, as the compiler takes it."""
    status, stdout, stderr = compiler_oracle.run([tavrin, "--values=c", "--quiet", path], timeout=120, binary=True)
    if status != 0:
        raise RuntimeError(f"tavrin-convert failed on {path}: {stderr.decode('latin-1')[-500:]}")
    lines = {}
    prefix = b"." + _CONSTANT + b" "
    for line in stdout.split(b"\r\n"):
        if not line.startswith(prefix):
            continue
        name, _, rest = line[len(prefix):].partition(b", ")
        name = name.decode("latin-1")
        if rest.startswith(b", , " + _CANNOT):
            lines[name] = ("cannot", rest[4:])
        elif rest.startswith(b'"' + _OPEN_QUOTE):
            end = rest.rfind(_CLOSE_QUOTE + b'"')
            lines[name] = ("text", rest[len(_OPEN_QUOTE) + 1:end]) if end > 0 else ("other", rest)
        elif re.match(rb'^"-?\d+"', rest):
            lines[name] = ("number", int(rest[1:rest.index(b'"', 1)]))
        else:
            lines[name] = ("other", rest)
    return lines


# ---------------------------------------------------------------- layouts

# The layout figures' targets: at least 99% of the sizes and offsets exact,
# no different number, no probe without a line (layout_problems).
_LAYOUT_TARGET = 0.99
# Units that layouts are read from carry debugging information, and include
# a windows.h precompiled with the same options, from this folder of the work
# folder (a quoted #include looks beside the unit first).
_LAYOUT_DEBUG = ("-g", "-gdwarf-5")
_LAYOUT_FOLDER = "layouts"
_LAYOUT_PREFIX = "TAVRIN_LAYOUT_"
_LAYOUT_MODES = (("after windows.h", '#include "tavrin_windows.h"\n'), ("alone", ""))
_TOKEN = re.compile(rb'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|[A-Za-z_$][\w$]*|\.?\d[\w.]*|\S')
_NAME = re.compile(r"^[A-Za-z_$][\w$]*$")
_NOT_NAMES = set("""
auto break case char const continue default do double else enum extern float for goto if inline int
long register restrict return short signed sizeof static struct switch typedef union unsigned void
volatile while _Bool _Complex __int64 __int32 __int16 __int8 __stdcall __cdecl __fastcall
__attribute__ __declspec __extension__ __inline __restrict __const __volatile __signed __unsigned
""".split())
# How deep the members of records that C gives no name are followed (u.s.x).
_LAYOUT_DEPTH = 8


def record_candidates(text):
    """The names that the header's own text may declare a structure or union
    under: every `struct X` and `union X` (each name after the keyword up to
    the body, so that `struct DECLSPEC_UUID("...") IFoo` gives IFoo), and
    every name of a typedef declaration outside braces. Generous on purpose:
    the compiler says which are records, and which this header declares."""
    lines = [line for line in strip_comments(text).split(b"\n") if not line.lstrip().startswith(b"#")]
    tokens = [t.decode("latin-1") for t in _TOKEN.findall(b"\n".join(lines))]
    candidates = set()
    n = len(tokens)
    for i, token in enumerate(tokens):
        if token in ("struct", "union"):
            j = i + 1
            while j < n and _NAME.match(tokens[j]):
                if j + 1 < n and tokens[j + 1] == "(":
                    depth, j = 0, j + 1
                    while j < n:
                        depth += {"(": 1, ")": -1}.get(tokens[j], 0)
                        j += 1
                        if depth == 0:
                            break
                    continue
                if tokens[j] not in _NOT_NAMES:
                    candidates.add(f"{token} {tokens[j]}")
                j += 1
        elif token == "typedef":
            # The names it declares stand outside braces and parentheses,
            # before a comma or the semicolon: `} RECT, *PRECT;`.
            braces = parentheses = 0
            for j in range(i + 1, n):
                t = tokens[j]
                if t in ("{", "}"):
                    braces += 1 if t == "{" else -1
                elif t in ("(", ")"):
                    parentheses += 1 if t == "(" else -1
                elif t == ";" and braces <= 0:
                    break
                elif braces == 0 and parentheses == 0 and _NAME.match(t) and t not in _NOT_NAMES \
                        and j + 1 < n and tokens[j + 1] in (",", ";"):
                    candidates.add(t)
    return sorted(candidates)


def layout_probes(layouts, names):
    """For each record name, its size and the offset of each named member,
    through the members of records that C gives no name (u.LowPart):
    a list of (record, expression, the compiler's value). Bit-fields have no
    offset in C."""
    probes = []
    for name in names:
        record = layouts.records[name]
        probes.append((name, f"sizeof({name})", record.size))
        stack = [(record, "", 0, 0)]
        while stack:
            current, prefix, base, depth = stack.pop()
            for member in current.members:
                if member.bit_width:
                    continue
                path = prefix + member.name
                probes.append((name, f"__builtin_offsetof({name}, {path})", base + member.offset))
                inner = layouts.records.get(member.type)
                if inner is not None and "." in member.type and depth < _LAYOUT_DEPTH:
                    stack.append((inner, path + ".", base + member.offset, depth + 1))
    return probes


def ask_layouts(compiler, work, path, text, units=None):
    """The probes of the records that the header's own text declares, with
    the compiler's values, and the way it compiled: (probes, mode), or
    (None, None) when no way compiles, ([], None) when there is nothing to
    ask.

    `units` maps a mode to what its unit holds, where the macros' part of the
    test has read it: (its macros' names, sets of the identifiers of its
    text). A typedef name that is neither is not asked about in that mode:
    the compiler would reject it, after a costly search for a name of similar
    spelling (uses_undeclared_name)."""
    all_candidates = record_candidates(text)
    if not all_candidates:
        return [], None
    header = os.path.basename(path)
    folder = os.path.join(work, _LAYOUT_FOLDER)
    own_path = os.path.realpath(path)
    for mode, prelude in _LAYOUT_MODES:
        unit = (units or {}).get(mode)
        candidates = all_candidates if unit is None else [
            name for name in all_candidates
            if " " in name or name in unit[0] or any(name in known for known in unit[1])]
        entries = {name: f"{name} *tavrin_r_{i};" for i, name in enumerate(candidates)}
        try:
            layouts, _ = dwarf_layouts.layouts_of(
                compiler, [*_FLAGS, "-I", folder], prelude + f"#include <{header}>\n", entries,
                os.path.join(folder, re.sub(r"\W", "_", header) + "-" + mode.split()[0]),
                first_errors=_FIRST_ERRORS)
        except (compiler_oracle.CompilerFailure, subprocess.TimeoutExpired):
            continue
        own = sorted(name for name in candidates
                     if name in layouts.records and layouts.declared_in(name) is not None
                     and os.path.realpath(layouts.declared_in(name)) == own_path)
        return layout_probes(layouts, own), mode
    return None, None


def layout_source(text, probes):
    """The header's own text with one definition per probe after it."""
    out = bytearray(text)
    if out and not out.endswith(b"\n"):
        out += b"\n"
    for i, (_, expression, _) in enumerate(probes):
        out += f"#define {_LAYOUT_PREFIX}{i} {expression}\n".encode("latin-1")
    return bytes(out)


def classify_layouts(probes, converted):
    """Each probe's outcome against tavrin's lines (convert()): "same",
    "cannot", "no line" or "different", with the line's reason or number."""
    outcomes = []
    for i, (record, expression, expected) in enumerate(probes):
        line = converted.get(f"{_LAYOUT_PREFIX}{i}")
        if line is None:
            outcomes.append(("no line", None))
        elif line[0] == "number" and line[1] == expected:
            outcomes.append(("same", None))
        elif line[0] == "cannot":
            outcomes.append(("cannot", line[1]))
        else:
            shown = line[1] if line[0] == "number" else line[1].decode("gbk", errors="replace")
            outcomes.append(("different", shown))
    return outcomes


def compare_layouts(tavrin, compiler, work, path, text, figures, units=None):
    """Adds the header's layout figures to `figures`; `units` as ask_layouts takes it."""
    header = os.path.basename(path)
    with compiler_oracle.phase("layouts: compiling and reading DWARF"):
        probes, mode = ask_layouts(compiler, work, path, text, units)
    if probes is None:
        figures.layout_headers["not compiling"] += 1
        return
    if not probes:
        figures.layout_headers["declaring no record"] += 1
        return
    figures.layout_headers[f"compiling {mode}"] += 1
    figures.counts["layout records"] += len({record for record, _, _ in probes})
    source = os.path.join(work, _LAYOUT_FOLDER, re.sub(r"\W", "_", header) + "-probes.h")
    with open(source, "wb") as out:
        out.write(layout_source(text, probes))
    with compiler_oracle.phase("layouts: tavrin-convert"):
        converted = convert(tavrin, source)
    for (record, expression, expected), (outcome, detail) in zip(probes, classify_layouts(probes, converted)):
        figures.counts["layout probes"] += 1
        figures.counts[f"layout {outcome}"] += 1
        if outcome == "cannot":
            category = remark_category(detail)
            figures.layout_misses[category] += 1
            if len(figures.layout_miss_examples[category]) < 3:
                figures.layout_miss_examples[category].append(f"{header}: {expression} -> {expected}")
        elif outcome == "different":
            figures.layout_wrong.append(f"{header}: {expression}: compiler {expected}, tavrin {detail}")
        elif outcome == "no line" and len(figures.layout_no_lines) < 20:
            figures.layout_no_lines.append(f"{header}: {expression}")


# ---------------------------------------------------------------- comparison

class Figures:
    def __init__(self):
        self.counts = collections.Counter()
        self.wrong = []            # hard-rule violations
        self.no_lines = []         # integer macros the compiler has from the header and tavrin gave no line
        self.differ_examples = []  # names whose line says that the compilers differ
        self.misses = collections.Counter()   # remark category -> count
        self.miss_examples = collections.defaultdict(list)
        self.string_misses = []
        self.headers = collections.Counter()
        self.failed_headers = []
        self.skipped = collections.Counter()  # reason -> names not compared
        self.skipped_examples = collections.defaultdict(list)
        self.layout_headers = collections.Counter()
        self.layout_wrong = []     # layout probes with a different number
        self.layout_no_lines = []  # layout probes without a line, up to 20
        self.layout_misses = collections.Counter()
        self.layout_miss_examples = collections.defaultdict(list)
        self.enumerator_wrong = []       # enumerators with a different number
        self.enumerator_no_lines = []    # enumerators without a line
        self.enumerator_not_integer = []  # names the compiler does not take as integers, up to 5
        self.enumerator_misses = collections.Counter()
        self.enumerator_miss_examples = collections.defaultdict(list)

    def skip(self, header, skipped):
        """Counts the names of a header that are not compared, by reason."""
        for reason, names in skipped.items():
            self.skipped[reason] += len(names)
            room = 3 - len(self.skipped_examples[reason])
            self.skipped_examples[reason] += [f"{header}: {n}" for n in sorted(names)[:max(room, 0)]]

    def merge(self, other):
        self.counts.update(other.counts)
        self.wrong += other.wrong
        self.no_lines += other.no_lines
        self.differ_examples += other.differ_examples[:max(5 - len(self.differ_examples), 0)]
        self.misses.update(other.misses)
        for key, examples in other.miss_examples.items():
            self.miss_examples[key] += examples
        self.string_misses += other.string_misses
        self.headers.update(other.headers)
        self.failed_headers += other.failed_headers
        self.skipped.update(other.skipped)
        for reason, examples in other.skipped_examples.items():
            room = 3 - len(self.skipped_examples[reason])
            self.skipped_examples[reason] += examples[:max(room, 0)]
        self.layout_headers.update(other.layout_headers)
        self.layout_wrong += other.layout_wrong
        self.layout_no_lines += other.layout_no_lines[:max(20 - len(self.layout_no_lines), 0)]
        self.layout_misses.update(other.layout_misses)
        for key, examples in other.layout_miss_examples.items():
            self.layout_miss_examples[key] += examples[:max(3 - len(self.layout_miss_examples[key]), 0)]
        self.enumerator_wrong += other.enumerator_wrong
        self.enumerator_no_lines += other.enumerator_no_lines
        self.enumerator_not_integer += other.enumerator_not_integer[:max(5 - len(self.enumerator_not_integer), 0)]
        self.enumerator_misses.update(other.enumerator_misses)
        for key, examples in other.enumerator_miss_examples.items():
            self.enumerator_miss_examples[key] += examples[:max(3 - len(self.enumerator_miss_examples[key]), 0)]


def remark_category(remark):
    """The reason part of a "cannot be evaluated" remark, for grouping."""
    text = remark.decode("gbk", errors="replace")
    text = text.split("\uff1a", 2)
    return text[1] if len(text) > 1 else text[0]


def compare_header(tavrin, compiler, work, path, preludes, verbose=False):
    started = time.monotonic()
    cpu_started = compiler_oracle.thread_command_seconds() + time.thread_time()
    units = {}
    try:
        with compiler_oracle.phase("macros: the rest"):
            figures = compare_header_or_fail(tavrin, compiler, work, path, preludes, units)
    except (compiler_oracle.CompilerFailure, subprocess.TimeoutExpired, OSError) as failure:
        figures = Figures()
        figures.headers["failing the test's own compile"] += 1
        figures.failed_headers.append(f"{os.path.basename(path)} ({str(failure).splitlines()[-1][:200]})")
    try:
        if figures.headers["not compiling"]:
            figures.layout_headers["not compiling"] += 1  # in no way, as the macros have shown
        else:
            with open(path, "rb") as source, compiler_oracle.phase("layouts: the rest"):
                compare_layouts(tavrin, compiler, work, path, source.read(), figures, units)
    except (compiler_oracle.CompilerFailure, subprocess.TimeoutExpired, OSError) as failure:
        figures.layout_headers["failing the test's own compile"] += 1
        figures.failed_headers.append(f"{os.path.basename(path)} (layouts: {str(failure).splitlines()[-1][:200]})")
    if verbose:
        cpu = compiler_oracle.thread_command_seconds() + time.thread_time() - cpu_started
        print(f"{time.monotonic() - started:6.2f} s, {cpu:6.2f} s CPU  {os.path.basename(path)}  {dict(figures.headers)}",
              file=sys.stderr, flush=True)
    return figures


def compare_header_or_fail(tavrin, compiler, work, path, preludes, units):
    """`preludes` holds, for each mode, its Prelude. `units` receives, for
    each mode whose unit preprocesses, what ask_layouts takes of it."""
    figures = Figures()
    header = os.path.basename(path)
    with open(path, "rb") as source:
        definitions = read_definitions(source.read())
    # Each way of compiling in turn, until one preprocesses: the header is
    # compared in that way when it gives names or enumerators and compiles,
    # and is without them when it gives none. Alone is tried only when the
    # header does not preprocess or compile after windows.h: compiling alone
    # means preprocessing and compiling windows.h again, without the
    # precompiled header, and would take most of the test's time for the
    # headers that a program only includes after windows.h.
    without_names = None
    asked = None
    own_path = _real_path(path)
    for mode, prelude in _MODES:
        state = preludes[mode]
        with compiler_oracle.phase("macros: preprocessing (-E -dD)"):
            record = compiler_macros(compiler, work, "" if state.state else prelude, header, state)
        if record is None:
            continue
        macros, unit_enumerators, unit_identifiers = record
        units[mode] = (macros.keys(), (state.identifiers, unit_identifiers))
        names, skipped = select_names(path, definitions, macros, state.macros)
        # The header's own enumerators: those of the unit's text, and, when
        # the prelude read the header already, the prelude's.
        enumerators = list(dict.fromkeys(state.enumerators.get(own_path, []) + unit_enumerators.get(own_path, [])))
        if not names and not enumerators:
            without_names = skipped
            break
        with compiler_oracle.phase("macros: evaluating"):
            undeclared = {name for name in names
                          if uses_undeclared_name(name, macros, (state.identifiers, unit_identifiers))}
            asked = ask_compiler(compiler, work, header, prelude, names - undeclared, enumerators)
            if asked is not None:
                asked[0].update({name: {"state": "not an expression"} for name in undeclared})
        if asked is not None:
            results, enumerator_values = asked
            break
    else:
        without_names = None
    if without_names is not None or asked is None:
        if without_names is not None:
            figures.headers["without object-like macros or enumerators"] += 1
            figures.skip(header, without_names)
        else:
            figures.headers["not compiling"] += 1
            figures.failed_headers.append(header)
        return figures
    figures.headers[f"compiling {mode}"] += 1
    figures.skip(header, skipped)
    with compiler_oracle.phase("macros: tavrin-convert"):
        converted = convert(tavrin, path)
    compare_enumerators(header, enumerator_values, converted, figures)

    for name in sorted(names):
        result = results.get(name, {})
        group = "once"
        line = converted.get(name)
        if line is not None and line[0] == "cannot" and any(r in line[1] for r in _COMPILERS_DIFFER):
            # No value, as the rule is where GCC's differs from Microsoft's:
            # the compiler here is GCC alone, so these are counted apart.
            kind = "integer" if "integer" in result else "string" if "string" in result else "other"
            figures.counts[f"{kind} compilers differ"] += 1
            if len(figures.differ_examples) < 5:
                figures.differ_examples.append(f"{header}: {name}")
            continue
        if "integer" in result:
            expected = result["integer"]
            figures.counts[f"integer {group}"] += 1
            if line is None:
                outcome = "no line"
                figures.no_lines.append(f"{header}: {name}")
            elif line[0] == "number" and line[1] == expected:
                outcome = "same"
            elif line[0] == "cannot":
                outcome = "cannot"
                if group == "once":
                    category = remark_category(line[1])
                    figures.misses[category] += 1
                    if len(figures.miss_examples[category]) < 3:
                        body = definitions[name][0][1].decode("latin-1")
                        figures.miss_examples[category].append(f"{header}: {name} = {body} -> {expected}")
            else:
                outcome = "different"
                shown = line[1] if line[0] == "number" else line[1].decode("gbk", errors="replace")
                body = definitions[name][0][1].decode("latin-1")
                figures.wrong.append(f"{header}: {name} = {body}: compiler {expected}, tavrin {shown}")
            figures.counts[f"integer {group} {outcome}"] += 1
        elif "string" in result:
            if depends_on_position(name, definitions):
                figures.counts["other: string of the file name, line or time"] += 1
                continue
            width, data = result["string"]
            expected = expected_text(width, data)
            kind = "string" if expected is not None else "string not one-line"
            figures.counts[f"{kind} {group}"] += 1
            if expected is None:
                outcome = "cannot" if line is not None and line[0] == "cannot" else "written"
            elif line is not None and line[0] == "text" and line[1] == expected:
                outcome = "same"
            else:
                outcome = "miss"
                if group == "once":
                    shown = line[0] + " " + (line[1].decode("gbk", errors="replace") if isinstance(line[1], bytes)
                                             else str(line[1])) if line else "no line"
                    figures.string_misses.append(f"{header}: {name}: compiler {expected!r}, tavrin {shown}")
            figures.counts[f"{kind} {group} {outcome}"] += 1
        else:
            figures.counts[f"other: {result.get('state', 'undefined')}"] += 1
    return figures


def compare_enumerators(header, values, converted, figures):
    """Adds the figures of the header's enumerators (name -> the compiler's
    value, None where the compiler does not take the name as an integer
    constant) against tavrin's lines."""
    for name, expected in values.items():
        line = converted.get(name)
        if expected is None:
            figures.counts["enumerator not an integer for the compiler"] += 1
            if len(figures.enumerator_not_integer) < 5:
                figures.enumerator_not_integer.append(f"{header}: {name}")
            continue
        if line is not None and line[0] == "cannot" and any(r in line[1] for r in _COMPILERS_DIFFER):
            figures.counts["enumerator compilers differ"] += 1
            continue
        figures.counts["enumerator"] += 1
        if line is None:
            outcome = "no line"
            figures.enumerator_no_lines.append(f"{header}: {name} -> {expected}")
        elif line[0] == "number" and line[1] == expected:
            outcome = "same"
        elif line[0] == "cannot":
            outcome = "cannot"
            category = remark_category(line[1])
            figures.enumerator_misses[category] += 1
            if len(figures.enumerator_miss_examples[category]) < 3:
                figures.enumerator_miss_examples[category].append(f"{header}: {name} -> {expected}")
        else:
            outcome = "different"
            shown = line[1] if line[0] == "number" else line[1].decode("gbk", errors="replace")
            figures.enumerator_wrong.append(f"{header}: {name}: compiler {expected}, tavrin {shown}")
        figures.counts[f"enumerator {outcome}"] += 1


_POSITION_MACROS = {"__FILE__", "__LINE__", "__DATE__", "__TIME__", "__TIMESTAMP__", "__COUNTER__",
                    "__BASE_FILE__", "__FILE_NAME__"}


def depends_on_position(name, definitions, seen=None):
    """Whether the name's value names the file, line or time of its use."""
    seen = seen if seen is not None else {name}
    for _, body in definitions.get(name, ()):
        for ref in referenced_names(body):
            if ref in _POSITION_MACROS:
                return True
            if ref not in seen and ref in definitions:
                seen.add(ref)
                if depends_on_position(ref, definitions, seen):
                    return True
    return False


def percentage(part, whole):
    return f"{100.0 * part / whole:.2f}%" if whole else "n/a"


def report(figures, seconds, cpu_seconds, own_seconds):
    c = figures.counts
    out = []
    out.append("C-semantics differential test: tavrin-convert --values=c against i686-w64-mingw32-gcc")
    out.append(f"Headers: {sum(figures.headers.values())} ("
               + ", ".join(f"{v} {k}" for k, v in sorted(figures.headers.items())) + ")")
    once = c["integer once"]
    same = c["integer once same"]
    out.append(f"Integer macros whose definition at the end is the header's: {once}; the compiler's value: "
               f"{same} ({percentage(same, once)}); cannot be evaluated: {c['integer once cannot']}; "
               f"different number: {c['integer once different']}; no line: {c['integer once no line']}")
    strings = c["string once"]
    out.append(f"String macros whose definition at the end is the header's: {strings}; the compiler's text: "
               f"{c['string once same']} ({percentage(c['string once same'], strings)})")
    enumerators = c["enumerator"]
    out.append(f"Enumerators that each header's text declares (in the groups the compiler takes), their value "
               f"at the end of the header: {enumerators}; the compiler's value: {c['enumerator same']} "
               f"({percentage(c['enumerator same'], enumerators)}); cannot be evaluated: {c['enumerator cannot']}; "
               f"different number: {c['enumerator different']}; no line: {c['enumerator no line']}")
    out.append(f"Enumerators left apart: {c['enumerator compilers differ']} whose line says that GCC and Microsoft's "
               f"compiler differ; {c['enumerator not an integer for the compiler']} whose name the compiler does not "
               f"take as an integer constant at the end of the unit"
               + (", e.g. " + ", ".join(figures.enumerator_not_integer) if figures.enumerator_not_integer else ""))
    out.append(f"Left apart, whose line says that GCC and Microsoft's compiler differ (a condition on the "
               f"compiler, or a value): {c['integer compilers differ']} integer, {c['string compilers differ']} "
               f"string and {c['other compilers differ']} other macros, e.g. " + ", ".join(figures.differ_examples))
    unwritable = sum(v for k, v in c.items() if k.startswith("string not one-line") and len(k.split()) == 4)
    out.append(f"Strings that cannot be one-line texts: {unwritable}; tavrin says so for "
               f"{sum(v for k, v in c.items() if k.startswith('string not one-line') and k.endswith('cannot'))}")
    out.append("Other macros: " + ", ".join(f"{v} {k[7:]}" for k, v in sorted(c.items()) if k.startswith("other: ")))
    out.append("Names not compared, by reason (the compiler's list at the end of each unit against"
               " the header's own #define lines):")
    for reason, count in sorted(figures.skipped.items()):
        out.append(f"  {count:6d}  {reason}, e.g. " + ", ".join(figures.skipped_examples[reason]))
    probes = c["layout probes"]
    compiled = sum(v for k, v in figures.layout_headers.items() if k.startswith("compiling"))
    out.append(f"Layouts of the structures and unions (and typedefs of them) that each header declares: "
               f"{c['layout records']} records in {compiled} headers; "
               f"sizeof and offsetof: {probes}; the compiler's value: {c['layout same']} "
               f"({percentage(c['layout same'], probes)}); cannot be evaluated: {c['layout cannot']}; "
               f"different number: {c['layout different']}; no line: {c['layout no line']}")
    out.append("Headers for layouts: " + ", ".join(f"{v} {k}" for k, v in sorted(figures.layout_headers.items())))
    out.append(f"Time: {seconds:.1f} s wall, {cpu_seconds + own_seconds:.1f} s CPU ({cpu_seconds:.1f} s the compiler, "
               f"objdump and tavrin-convert, {own_seconds:.1f} s this script)")
    out.append("")
    out.append(f"Different numbers ({len(figures.wrong)}), every one:")
    out += ["  " + w for w in figures.wrong]
    out.append("")
    out.append("Misses of integer macros defined once, by reason:")
    kinds = collections.Counter()
    for category, count in figures.misses.items():
        kinds[category.split(" ")[0]] += count
    for kind, count in kinds.most_common():
        out.append(f"  {count:6d}  {kind}")
    out.append("The 25 most frequent reasons, with examples:")
    for category, count in figures.misses.most_common(25):
        out.append(f"  {count:6d}  {category}")
        for example in figures.miss_examples[category][:2]:
            out.append(f"            {example}")
    out.append("")
    out.append(f"String misses ({len(figures.string_misses)}), up to 20:")
    out += ["  " + s for s in figures.string_misses[:20]]
    out.append("")
    out.append(f"Integer macros without a line ({len(figures.no_lines)}), where tavrin's reading of a"
               " condition differs from the compiler's, up to 20:")
    out += ["  " + w for w in figures.no_lines[:20]]
    out.append("")
    out.append(f"Enumerators with a different number ({len(figures.enumerator_wrong)}), every one:")
    out += ["  " + w for w in figures.enumerator_wrong]
    out.append("Enumerators that cannot be evaluated, by reason, with examples:")
    for category, count in figures.enumerator_misses.most_common(25):
        out.append(f"  {count:6d}  {category}")
        for example in figures.enumerator_miss_examples[category][:3]:
            out.append(f"            {example}")
    out.append(f"Enumerators without a line ({len(figures.enumerator_no_lines)}), up to 20:")
    out += ["  " + w for w in figures.enumerator_no_lines[:20]]
    out.append("")
    out.append(f"Layouts with a different number ({len(figures.layout_wrong)}), every one:")
    out += ["  " + w for w in figures.layout_wrong]
    out.append(f"Layout probes without a line ({c['layout no line']}), up to 20:")
    out += ["  " + w for w in figures.layout_no_lines]
    out.append("Layout probes that cannot be evaluated, the 10 most frequent reasons, with examples:")
    for category, count in figures.layout_misses.most_common(10):
        out.append(f"  {count:6d}  {category}")
        for example in figures.layout_miss_examples[category][:2]:
            out.append(f"            {example}")
    out.append("")
    out.append(f"Headers that do not compile ({len(figures.failed_headers)}): " + " ".join(sorted(figures.failed_headers)))
    return "\n".join(out) + "\n"


def phase_table():
    """The processor time of each phase: its commands' and the script's own."""
    out = ["Processor time by phase (s): commands, this script, both"]
    phases = sorted(set(compiler_oracle.command_seconds) | set(compiler_oracle.python_seconds))
    for name in phases:
        commands = compiler_oracle.command_seconds[name]
        own = compiler_oracle.python_seconds[name]
        out.append(f"  {commands:8.1f} {own:8.1f} {commands + own:8.1f}  {name}")
    commands = sum(compiler_oracle.command_seconds.values())
    own = sum(compiler_oracle.python_seconds.values())
    out.append(f"  {commands:8.1f} {own:8.1f} {commands + own:8.1f}  all")
    return "\n".join(out) + "\n"


_INTEGER_TARGET = 0.997
_STRING_TARGET = 0.999
_ENUMERATOR_TARGET = 0.999


def targets_met(figures):
    c = figures.counts
    problems = []
    if c["integer once"] == 0 or c["integer once same"] < _INTEGER_TARGET * c["integer once"]:
        problems.append("fewer than 99.7% of the integer macros get the compiler's value")
    if figures.wrong:
        problems.append("an integer macro gets a different number")
    if any(k.startswith("string not one-line") and k.endswith("written") and v for k, v in c.items()):
        problems.append("a string that cannot be a one-line text is written as one")
    if c["string once"] == 0 or c["string once same"] < _STRING_TARGET * c["string once"]:
        problems.append("fewer than 99.9% of the string macros get the compiler's text")
    if c["enumerator"] == 0 or c["enumerator same"] < _ENUMERATOR_TARGET * c["enumerator"]:
        problems.append("fewer than 99.9% of the enumerators get the compiler's value")
    if figures.enumerator_wrong:
        problems.append("an enumerator gets a different number")
    problems += layout_problems(figures)
    return problems


def layout_problems(figures):
    c = figures.counts
    problems = []
    if c["layout probes"] == 0 or c["layout same"] < _LAYOUT_TARGET * c["layout probes"]:
        problems.append("fewer than 99% of the sizes and offsets get the compiler's value")
    if figures.layout_wrong:
        problems.append("a size or an offset gets a different number")
    if c["layout no line"]:
        problems.append("a size or an offset gets no line")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--convert", required=True, help="the native tavrin-convert")
    parser.add_argument("--headers", default="/usr/share/mingw-w64/include")
    parser.add_argument("--compiler", default="i686-w64-mingw32-gcc")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--report", help="also write the figures to this file")
    parser.add_argument("--only", help="only the headers whose file name matches this pattern")
    parser.add_argument("--verbose", action="store_true", help="time each header on standard error")
    args = parser.parse_args()

    started = time.monotonic()
    cpu_before = os.times()
    headers = sorted(glob.glob(os.path.join(args.headers, "*.h")))
    if args.only:
        headers = [h for h in headers if fnmatch.fnmatch(os.path.basename(h), args.only)]
    figures = Figures()
    with tempfile.TemporaryDirectory(prefix="tavrin-differential-") as work:
        with compiler_oracle.phase("preludes"):
            prepare_precompiled_windows_h(args.compiler, work)
            prepare_precompiled_windows_h(args.compiler, os.path.join(work, _LAYOUT_FOLDER), _LAYOUT_DEBUG)
            preludes = {mode: Prelude(args.compiler, work, mode, prelude) for mode, prelude in _MODES}
        if any(prelude.macros is None for prelude in preludes.values()):
            raise compiler_oracle.CompilerFailure("the preludes do not preprocess")
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for result in pool.map(lambda h: compare_header(args.convert, args.compiler, work, h, preludes,
                                                            args.verbose),
                                   headers):
                figures.merge(result)
    cpu_after = os.times()
    cpu = (cpu_after.children_user + cpu_after.children_system
           - cpu_before.children_user - cpu_before.children_system)
    own = cpu_after.user + cpu_after.system - cpu_before.user - cpu_before.system
    text = report(figures, time.monotonic() - started, cpu, own)
    text += f"Compiles: {compiler_oracle.compiles} for {len(headers)} headers\n"
    text += phase_table()
    problems = targets_met(figures)
    text += ("\nTargets met.\n" if not problems else "\nTargets MISSED: " + "; ".join(problems) + "\n")
    sys.stdout.write(text)
    if args.report:
        with open(args.report, "w", encoding="utf-8") as out:
            out.write(text)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
