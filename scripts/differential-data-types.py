#!/usr/bin/env python3
"""Compares the data types of `tavrin-convert --values=c --emit=types` with the C compiler's layouts.

    differential-data-types.py --convert build/native/cli/tavrin-convert
        [--compiler i686-w64-mingw32-gcc] [--jobs 2] [--report FILE] [--only GLOB]

The records: one unit includes windows.h and the other headers that the SDK
table is made of, in the table's order (generate-sdk-table.py), and is
compiled once with debugging information for every type it declares
(dwarf_layouts.py): each structure and union that has a name in C (a tag or
a typedef name), with the file that declares it, its size and the offset of
every named member, anonymous members' included.

The data types: each header that declares one of those records is converted
from its own text, `--emit=types`, and its `.数据类型` lines are read back and
laid out the Easy Language way: members one after another with no padding,
字节型 1, 短整数型 2, 整数型 4, 长整数型 8, 小数型 4, 双精度小数型 8, a data type
its own size as laid out before, each times its dimensions. A data type is
known by the C name that its remark begins with ("struct tagRECT", "RECT", or
"struct _X.u" for the record of a member that C gives no name).

Figures: the records, those written, those written exact (the size and the
offset of each member whose name the compiler's record has, bit-fields aside,
since C gives them no offset), and the reasons of those not written as the
summary lines count them. Targets (exit status 1 when one is missed): at
least 99% of the records written, and no data type with a size or an offset
other than the compiler's. A data type whose record the compiler did not lay
out (a group it did not take) is counted apart, with examples.
"""

import argparse
import collections
import concurrent.futures
import fnmatch
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compiler_oracle  # noqa: E402
import dwarf_layouts  # noqa: E402

_TARGET = 0.99
_FLAGS = ["-x", "c", "-std=gnu17"]
_DATA_TYPE = "\u6570\u636e\u7c7b\u578b"  # 数据类型
_MEMBER = "\u6210\u5458"  # 成员
_REMARK_SEPARATOR = "\uff1b"  # ；
_SIZES = {"\u5b57\u8282\u578b": 1, "\u77ed\u6574\u6570\u578b": 2, "\u6574\u6570\u578b": 4, "\u957f\u6574\u6570\u578b": 8,
          "\u5c0f\u6570\u578b": 4, "\u53cc\u7cbe\u5ea6\u5c0f\u6570\u578b": 8}
_SUMMARY = re.compile(r"(\d+) data types written, (\d+) not written(?: \(([^)]*)\))?")


def sdk_unit_text():
    """The unit that the SDK table is made of: its headers, in its order."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "generate-sdk-table.py")
    found = importlib.util.spec_from_file_location("generate_sdk_table", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.header_text()


def split_fields(rest):
    """The fields of a declaration line after its keyword; a remark, which
    runs to the end of the line, is the last field whatever it holds."""
    return rest.split(", ")


class DataType:
    def __init__(self, name, c_name):
        self.name, self.c_name = name, c_name
        self.members = []  # (name, offset, size)
        self.size = 0


def read_data_types(output):
    """The `.数据类型` of tavrin's output, laid out: a list of DataType, or an
    error text for a line that cannot be read."""
    types, by_name = [], {}
    current = None
    for line in output.decode("gbk").split("\r\n"):
        if not line:
            continue
        if line.startswith("." + _DATA_TYPE + " "):
            fields = split_fields(line[len(_DATA_TYPE) + 2:])
            remark = ", ".join(fields[2:]) if len(fields) > 2 else ""
            current = DataType(fields[0], remark.split(_REMARK_SEPARATOR)[0])
            types.append(current)
            by_name[current.name.lower()] = current
        elif line.startswith("    ." + _MEMBER + " ") and current is not None:
            fields = split_fields(line[len(_MEMBER) + 6:])
            name, type_name = fields[0], fields[1] if len(fields) > 1 else ""
            dimensions = fields[3] if len(fields) > 3 else ""
            if type_name in _SIZES:
                size = _SIZES[type_name]
            elif type_name.lower() in by_name and by_name[type_name.lower()] is not current:
                size = by_name[type_name.lower()].size
            else:
                return f"{current.name}: member {name} of a type not written before it: {type_name}"
            if dimensions:
                if not (dimensions.startswith('"') and dimensions.endswith('"')):
                    return f"{current.name}: member {name}: dimensions not quoted: {dimensions}"
                for bound in dimensions[1:-1].split(","):
                    size *= int(bound)
            current.members.append((name, current.size, size))
            current.size += size
        else:
            return f"a line that is no data type's: {line!r}"
    return types


def convert(tavrin, path):
    """tavrin's data types of the header at `path` and its summary line."""
    done = subprocess.run([tavrin, "--values=c", "--emit=types", path], capture_output=True, timeout=300)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", errors="replace")


def compare(path, layouts, output, figures):
    """Adds the figures of the header's data types (tavrin's `output`); the
    ids of the compiler's records that they write."""
    data_types = read_data_types(output)
    if isinstance(data_types, str):
        figures.wrong.append(f"{path}: {data_types}")
        return set()
    written = set()
    for data_type in data_types:
        record = layouts.records.get(data_type.c_name)
        if record is None:
            figures.counts["data types the compiler did not lay out"] += 1
            if len(figures.unchecked) < 10:
                figures.unchecked.append(f"{os.path.basename(path)}: {data_type.c_name}")
            continue
        figures.counts["data types checked"] += 1
        problems = []
        if data_type.size != record.size:
            problems.append(f"size {data_type.size}, compiler {record.size}")
        offsets = {member.name: member for member in record.members}
        for name, offset, _ in data_type.members:
            member = offsets.get(name)
            if member is None or member.bit_width:
                continue
            figures.counts["member offsets checked"] += 1
            if member.offset != offset:
                problems.append(f"{name} at {offset}, compiler {member.offset}")
        if problems:
            figures.wrong.append(f"{os.path.basename(path)}: {data_type.c_name}: " + "; ".join(problems))
        written.add(id(record))
    return written


class Figures:
    def __init__(self):
        self.counts = collections.Counter()
        self.wrong = []
        self.unchecked = []
        self.reasons = collections.Counter()
        self.not_written = collections.defaultdict(list)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--convert", required=True)
    parser.add_argument("--compiler", default="i686-w64-mingw32-gcc")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--report")
    parser.add_argument("--only", help="compare only the headers whose file name matches this pattern")
    arguments = parser.parse_args()
    started = time.monotonic()
    figures = Figures()

    with tempfile.TemporaryDirectory(prefix="tavrin-data-types-") as work:
        unit = os.path.join(work, "sdk.c")
        with open(unit, "w", encoding="latin-1") as out:
            out.write(sdk_unit_text())
        with compiler_oracle.phase("compiling and reading DWARF"):
            layouts = dwarf_layouts.compile_layouts(arguments.compiler, _FLAGS, unit, work, with_files=True)
    compiled = time.monotonic()

    # The records by the header that declares them; a record is counted once
    # however many names C gives it.
    # The header of a record is the one that gives it its body; a typedef
    # of it in another header declares no record.
    by_header = collections.defaultdict(dict)
    for name, record in layouts.records.items():
        if "." in name:
            continue  # a member's record, which its owner's data type writes
        path = layouts.files.get(record.file)
        if path is None or not os.path.isfile(path):
            continue
        path = os.path.realpath(path)
        if arguments.only and not fnmatch.fnmatch(os.path.basename(path), arguments.only):
            continue
        by_header[path].setdefault(id(record), name)

    def one(path):
        return path, convert(arguments.convert, path)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, arguments.jobs)) as pool:
        results = list(pool.map(one, sorted(by_header)))
    for path, (status, output, stderr) in results:
        records = by_header[path]
        figures.counts["headers"] += 1
        figures.counts["records"] += len(records)
        if status != 0:
            figures.wrong.append(f"{path}: tavrin-convert exited with {status}: {stderr[-500:]}")
            continue
        written = compare(path, layouts, output, figures)
        summary = _SUMMARY.search(stderr)
        if summary and summary.group(3):
            for part in summary.group(3).split(", "):
                count, _, reason = part.partition(" ")
                figures.reasons[reason] += int(count)
        for record_id, name in records.items():
            if record_id in written:
                figures.counts["records written"] += 1
            else:
                missed = figures.not_written[os.path.basename(path)]
                missed.append(name)
    seconds = time.monotonic() - started

    records = figures.counts["records"]
    written = figures.counts["records written"]
    share = written / records if records else 1.0
    lines = [
        f"headers converted: {figures.counts['headers']}",
        f"records (structures and unions with a C name): {records}",
        f"records written: {written} ({100 * share:.2f}%), target {100 * _TARGET:.0f}%",
        f"data types checked against the compiler: {figures.counts['data types checked']}, "
        f"member offsets checked: {figures.counts['member offsets checked']}",
        f"data types wrong: {len(figures.wrong)}",
        f"data types whose record the compiler did not lay out: "
        f"{figures.counts['data types the compiler did not lay out']}",
        "reasons counted by tavrin-convert: "
        + (", ".join(f"{reason} {count}" for reason, count in figures.reasons.most_common()) or "none"),
        f"seconds: {seconds:.0f} (compiling and reading DWARF {compiled - started:.0f})",
    ]
    details = ["", "wrong:"] + [f"  {line}" for line in figures.wrong[:200]]
    details += ["", "not laid out by the compiler (examples):"] + [f"  {line}" for line in figures.unchecked]
    details += ["", "records not written, by header:"]
    for header, names in sorted(figures.not_written.items(), key=lambda item: -len(item[1])):
        details.append(f"  {header}: {len(names)}: {', '.join(sorted(names)[:8])}")
    print("\n".join(lines))
    print("\n".join(details[:60]))
    if arguments.report:
        with open(arguments.report, "w", encoding="utf-8") as out:
            out.write("\n".join(lines + details) + "\n")
    met = not figures.wrong and share >= _TARGET and records > 0
    print("targets met" if met else "TARGET MISSED")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
