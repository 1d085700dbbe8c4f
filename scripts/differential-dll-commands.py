#!/usr/bin/env python3
"""Compares `tavrin-convert --emit=commands` with mingw-w64's 32-bit import libraries.

    differential-dll-commands.py --convert build/native/cli/tavrin-convert
        [--compiler i686-w64-mingw32-gcc] [--libraries /usr/i686-w64-mingw32/lib]
        [--jobs 2] [--report FILE] [--only GLOB]

The functions compared are those that windows.h declares, with the headers
it includes, and that an import library (lib*.a) exports under a stdcall
decoration `_NAME@N`: the compiler lists every prototype of a unit that
includes windows.h, with the header and line it stands in (`-aux-info`), and
the libraries are read as the export table's generator reads them
(generate-export-table.py).

Each header that declares one is converted from its own text with
`tavrin-convert --values=c --emit=commands`, and its `.DLL命令` blocks are
read back. A command is right when its library is a DLL whose import
library exports the name with that decoration, and its parameters' stack
bytes add up to N: 4 for each, 8 for a 长整数型 or 双精度小数型 passed by
value, since every argument of a stdcall call takes a multiple of 4 bytes.

Targets (exit status 1 when one is missed): every command written for such
a name is right, at least 99% of the names get one, and every parameter's
typedef name asked below points to what it is taken for. The figures, the
names without a command (with the reasons the summary lines give), and the
time taken are printed, and written to the report.

The report also gives how the parameters that a typedef name types are
taken, against the compiler: each distinct name written as a data type or
an integer `传址` (LPRECT as RECT, LPDWORD as 整数型) or as 文本型 (LPCSTR)
is asked whether it points to that type (`__builtin_types_compatible_p`,
or an integer of that size, or char; a data type's name may be its tag
without a leading `_`). These names of the SDK's reach the converter as
pointers alone (or as pointers to a function or to void), and it reads
their targets from their names; the figure says how often that is the
compiler's type, with every exception named.
"""

import argparse
import collections
import concurrent.futures
import fnmatch
import glob
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET_WRITTEN = 0.99
EIGHT_BYTES = {"长整数型", "双精度小数型"}
BY_ADDRESS = "传址"


def load_generator():
    found = importlib.util.spec_from_file_location("generate_export_table",
                                                   os.path.join(HERE, "generate-export-table.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def stdcall_exports(library_folder):
    """name -> {(DLL in lower case, N)} for every name exported as `_NAME@N`."""
    generator = load_generator()
    exports = collections.defaultdict(set)
    for library in sorted(glob.glob(os.path.join(library_folder, "lib*.a"))):
        for name, dll, symbol in generator.library_imports(library):
            decorated = generator.DECORATION.match(symbol or "")
            if decorated and decorated.group(1) == name:
                exports[name].add((dll.lower(), int(decorated.group(2))))
    return exports


AUX_LINE = re.compile(r"^/\* (?P<path>[^:]+):(?P<line>\d+):\w+ \*/ (?P<declaration>.*)$")
NAME = re.compile(r"\b([A-Za-z_]\w*) \(")
C_WORDS = {"void", "int", "char", "short", "long", "unsigned", "signed", "float", "double", "const",
           "volatile", "struct", "union", "enum", "extern", "static", "__attribute__", "__stdcall__"}


def declared_functions(compiler, headers_folder):
    """name -> [header path, ...] of each function that a unit with windows.h
    declares in a header of `headers_folder`, in the order first met."""
    with tempfile.TemporaryDirectory() as folder:
        aux = os.path.join(folder, "windows.aux")
        subprocess.run([compiler, "-aux-info", aux, "-c", "-x", "c", os.devnull, "-include", "windows.h",
                        "-o", os.path.join(folder, "unit.o")], check=True, capture_output=True)
        with open(aux, encoding="latin-1") as f:
            lines = f.read().splitlines()
    functions = collections.OrderedDict()
    for line in lines:
        match = AUX_LINE.match(line)
        if not match or not match.group("path").startswith(headers_folder):
            continue
        name = next((word for word in NAME.findall(match.group("declaration")) if word not in C_WORDS), None)
        if name is None:
            continue
        paths = functions.setdefault(name, [])
        if match.group("path") not in paths:
            paths.append(match.group("path"))
    return functions


def stack_bytes(parameter_fields):
    type_name = parameter_fields[1] if len(parameter_fields) > 1 else ""
    flags = parameter_fields[2] if len(parameter_fields) > 2 else ""
    return 8 if type_name in EIGHT_BYTES and BY_ADDRESS not in flags else 4


TYPEDEF_NAME = re.compile(r"[A-Za-z_]\w*")
INTEGER_BYTES = {"字节型": 1, "短整数型": 2, "整数型": 4, "长整数型": 8}


def read_commands(text, pointed=None):
    """entry -> (library, stack bytes) of each `.DLL命令` block (the entry
    is the C name; the command's own name may be made legal); `pointed`
    gathers (C type, Easy Language type) of the parameters passed by address
    or as texts that a typedef name types."""
    commands = {}
    current = None
    for line in text.splitlines():
        if line.startswith(".DLL命令 "):
            fields = line[len(".DLL命令 "):].split(", ")
            library = fields[2].strip('"') if len(fields) > 2 else ""
            entry = fields[3].strip('"') if len(fields) > 3 else fields[0]
            current = [entry, library, 0]
            commands[entry] = current
        elif line.startswith("    .参数 ") and current is not None:
            fields = line[len("    .参数 "):].split(", ")
            current[2] += stack_bytes(fields)
            remark = fields[3].split("；") if len(fields) > 3 else [""]
            # A parameter renamed for Easy Language has its C name first.
            renamed = len(remark) > 1 and remark[0] != fields[0] and TYPEDEF_NAME.fullmatch(remark[0]) and \
                fields[0].startswith(remark[0].lstrip("_0123456789") or "C")
            c_type = remark[1] if renamed else remark[0]
            if pointed is not None and TYPEDEF_NAME.fullmatch(c_type) and \
                    (fields[2] == BY_ADDRESS or fields[1] == "文本型"):
                pointed.add((c_type, fields[1]))
        else:
            current = None
    return {name: (value[1], value[2]) for name, value in commands.items()}


def check_pointed(compiler, pointed):
    """(checked, [exceptions], not declared with windows.h) of the pairs:
    whether each C type points to the Easy Language type, as the compiler
    says in one unit after windows.h."""
    pairs = sorted(pointed)

    def assertion(c_type, easy, spelled):
        target = f"*(({c_type})0)"
        if easy in INTEGER_BYTES:
            return f"sizeof({target}) == {INTEGER_BYTES[easy]} && __builtin_classify_type({target}) == 1"
        if easy == "文本型":
            return f"__builtin_types_compatible_p(__typeof__({target}), char)"
        return f"__builtin_types_compatible_p(__typeof__({target}), {spelled})"

    # A data type may be named by a tag alone: struct, then union; a tag
    # that begins with `_` loses it in the data type's name.
    spellings = {pair: [pair[1], "struct " + pair[1], "union " + pair[1], "struct _" + pair[1], "union _" + pair[1]]
                 for pair in pairs}
    verdict = {}
    undeclared = set()
    denied = set()
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "pointed.c")
        for attempt in range(len(next(iter(spellings.values()), []))):
            asked = [pair for pair in pairs if pair not in verdict and pair not in undeclared]
            if not asked:
                break
            lines = ["#include <windows.h>"]
            for pair in asked:
                lines.append(f"_Static_assert({assertion(pair[0], pair[1], spellings[pair][attempt])}, \"\");")
            with open(source, "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            result = subprocess.run([compiler, "-fsyntax-only", source], capture_output=True, text=True)
            errors = collections.defaultdict(list)
            for match in re.finditer(r"pointed\.c:(\d+):\d+: error: (.*)", result.stderr):
                errors[int(match.group(1)) - 2].append(match.group(2))
            for i, pair in enumerate(asked):
                messages = errors.get(i, [])
                if not messages:
                    verdict[pair] = True
                elif any("undeclared" in m for m in messages) or \
                        (pair[1] in INTEGER_BYTES or pair[1] == "文本型") and any("unknown type" in m for m in messages):
                    undeclared.add(pair)
                elif any("unknown type" in m or "expected" in m for m in messages):
                    continue  # try the next spelling of the data type's name
                elif pair[1] in INTEGER_BYTES or pair[1] == "文本型":
                    verdict[pair] = False
                else:
                    denied.add(pair)  # not this type: another spelling may name the data type's
        for pair in pairs:
            if pair not in verdict and pair not in undeclared:
                if pair in denied:
                    verdict[pair] = False
                else:
                    undeclared.add(pair)
    exceptions = [f"{c_type} as {easy}" for (c_type, easy), right in sorted(verdict.items()) if not right]
    return len(verdict), exceptions, len(undeclared)


SUMMARY_REASONS = re.compile(r"DLL commands? written, \d+ not written(?: \((?P<reasons>[^)]*)\))?")


def convert(tavrin, path, pointed):
    result = subprocess.run([tavrin, "--values=c", "--emit=commands", "--utf8", path],
                            capture_output=True, timeout=300)
    if result.returncode != 0:
        raise RuntimeError(f"tavrin-convert failed on {path}: {result.stderr.decode('latin-1')[-500:]}")
    summary = SUMMARY_REASONS.search(result.stderr.decode("utf-8", "replace"))
    return read_commands(result.stdout.decode("utf-8"), pointed), \
        (summary.group("reasons") or "") if summary else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--convert", required=True, help="tavrin-convert")
    parser.add_argument("--compiler", default="i686-w64-mingw32-gcc")
    parser.add_argument("--headers", default="/usr/share/mingw-w64/include")
    parser.add_argument("--libraries", default="/usr/i686-w64-mingw32/lib")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--report")
    parser.add_argument("--only", help="compare only the headers whose file name matches this glob")
    args = parser.parse_args()
    started = time.monotonic()
    headers_folder = os.path.realpath(args.headers) + os.sep

    exports = stdcall_exports(args.libraries)
    declared = declared_functions(args.compiler, headers_folder)
    expected = {name: paths for name, paths in declared.items() if name in exports}
    if args.only:
        expected = {name: paths for name, paths in expected.items()
                    if any(fnmatch.fnmatch(os.path.basename(path), args.only) for path in paths)}
    headers = sorted({path for paths in expected.values() for path in paths})

    converted = {}
    pointed = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for path, outcome in zip(headers, pool.map(lambda path: convert(args.convert, path, pointed), headers)):
            converted[path] = outcome
    checked, exceptions, undeclared = check_pointed(args.compiler, pointed)

    written, wrong, missing = [], [], []
    for name, paths in sorted(expected.items()):
        found = [(path, converted[path][0][name]) for path in paths if name in converted[path][0]]
        if not found:
            missing.append((name, os.path.basename(paths[0])))
            continue
        written.append(name)
        for path, (library, size) in found:
            if (library.lower(), size) not in exports[name]:
                wrong.append(f"{name} in {os.path.basename(path)}: \"{library}\" with {size} bytes; "
                             f"the import libraries: {sorted(exports[name])}")
    # Every other command of these headers that names an export must be right too.
    for path, (commands, _) in sorted(converted.items()):
        for name, (library, size) in sorted(commands.items()):
            if name in expected or name not in exports:
                continue
            if (library.lower(), size) not in exports[name]:
                wrong.append(f"{name} in {os.path.basename(path)}: \"{library}\" with {size} bytes; "
                             f"the import libraries: {sorted(exports[name])}")

    total = len(expected)
    share = len(written) / total if total else 1.0
    lines = [
        f"functions declared with windows.h and exported as _NAME@N: {total}, in {len(headers)} headers",
        f"written: {len(written)}/{total} ({100 * share:.2f}%; target {100 * TARGET_WRITTEN:.0f}%)",
        f"written wrong: {len(wrong)}",
    ]
    lines += ["  WRONG " + line for line in wrong]
    lines.append(f"typedef names of parameters taken as pointing to a data type, an integer or a text: "
                 f"{checked - len(exceptions)}/{checked} as the compiler says"
                 f" ({undeclared} not declared with windows.h, not asked)"
                 + (": not so " + ", ".join(exceptions) if exceptions else ""))
    if missing:
        lines.append(f"not written ({len(missing)}):")
        by_header = collections.defaultdict(list)
        for name, header in missing:
            by_header[header].append(name)
        for header, names in sorted(by_header.items()):
            reasons = next((converted[path][1] for path in headers if os.path.basename(path) == header), "")
            lines.append(f"  {header}: {', '.join(names)}" + (f"  [{reasons}]" if reasons else ""))
    lines.append(f"time: {time.monotonic() - started:.1f} s wall, "
                 f"{sum(os.times()[2:4]):.1f} s processor in tavrin-convert and the compiler")
    report = "\n".join(lines) + "\n"
    sys.stdout.write(report)
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write(report)
    failed = bool(wrong) or share < TARGET_WRITTEN or bool(exceptions)
    if failed:
        why = ("commands written wrong" if wrong else "too few commands written" if share < TARGET_WRITTEN
               else "parameters taken as pointing to another type")
        sys.stdout.write("FAILED: " + why + "\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
