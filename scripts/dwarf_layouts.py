"""Reads the layouts of a unit's structures and unions from the compiler's debugging information.

The compiler has laid out every structure and union of a unit when it writes
its DWARF; with -fno-eliminate-unused-debug-types it writes every one that the
unit declares, used or not. `compile_layouts` compiles a unit with
`-g -gdwarf-5` and reads the result through `objdump --dwarf=info`, so that
every size, offset and bit position comes from the compiler itself
(-mms-bitfields, #pragma pack, the aligned and packed attributes included),
in one compile for all the records of the unit:

    layouts = compile_layouts("i686-w64-mingw32-gcc", flags, "unit.c", work)
    layouts.records["struct tagRECT"].members[1] == Member("top", 4, 4, 0, 0, "LONG")

A record is known by each name that C gives it: "struct TAG" or "union TAG"
for its tag, and each typedef name whose type is the record (through other
typedefs and qualifiers). A record that C gives no name (the type of a member
`struct { ... } u;`) is known as its owner's name, a dot and the member's
name: "union _LARGE_INTEGER.u". No C name holds a dot, so no such name can
stand for anything else.

Members are listed in declaration order. The members of an anonymous
structure or union member are the members of the record that holds it, as C
reads them, each with its own offset: they are listed in its place, and the
anonymous member itself is not. Alignment is not in the debugging
information; `alignment_probes` gives the lines that ask the compiler for it.

Whatever the output holds that this reader does not understand leaves the
record out, never with a guess.
"""

import os
import re

from compiler_oracle import CompilerFailure, compile_dropping_rejected, run

_DIE = re.compile(r"^ <(\d+)><([0-9a-f]+)>: Abbrev Number: (\d+)(?: \((DW_TAG_\w+)\))?")
_ATTRIBUTE = re.compile(r"^    <[0-9a-f]+>\s+(DW_AT_\w+)\s*: ?(.*)$")
_INDIRECT = re.compile(r"^\(indirect (?:line )?string, offset: (?:0x)?[0-9a-f]+\): ")
_REFERENCE = re.compile(r"^<0x([0-9a-f]+)>")
_KEPT = {"DW_AT_name", "DW_AT_byte_size", "DW_AT_type", "DW_AT_data_member_location",
         "DW_AT_data_bit_offset", "DW_AT_bit_size", "DW_AT_upper_bound", "DW_AT_count",
         "DW_AT_declaration", "DW_AT_prototyped", "DW_AT_decl_file"}
_QUALIFIERS = {"DW_TAG_const_type": "const", "DW_TAG_volatile_type": "volatile",
               "DW_TAG_restrict_type": "restrict", "DW_TAG_atomic_type": "_Atomic"}
_RECORD_TAGS = {"DW_TAG_structure_type": "struct", "DW_TAG_union_type": "union"}


class Die:
    __slots__ = ("tag", "attributes", "children")

    def __init__(self, tag):
        self.tag = tag
        self.attributes = {}
        self.children = []

    def name(self):
        return self.attributes.get("DW_AT_name")

    def reference(self, attribute="DW_AT_type"):
        return self.attributes.get(attribute)

    def integer(self, attribute):
        value = self.attributes.get(attribute)
        if value is None:
            return None
        try:
            return int(value.split()[0], 0)
        except ValueError:
            return None


class Member:
    """One member as C names it. A bit-field's bits are bit_offset ..
    bit_offset + bit_width - 1 of the little-endian bytes from `offset` on,
    counted from the least significant bit of the byte at `offset`; `size` is
    then the size of its declared type. bit_width is 0 for other members."""
    __slots__ = ("name", "offset", "size", "bit_offset", "bit_width", "type")

    def __init__(self, name, offset, size, bit_offset, bit_width, type_name):
        self.name, self.offset, self.size = name, offset, size
        self.bit_offset, self.bit_width, self.type = bit_offset, bit_width, type_name

    def key(self):
        return (self.name, self.offset, self.size, self.bit_offset, self.bit_width, self.type)

    def __eq__(self, other):
        return isinstance(other, Member) and self.key() == other.key()

    def __hash__(self):
        return hash(self.key())

    def __repr__(self):
        return f"Member{self.key()!r}"


class Record:
    """A structure or union: its size, its members, and how to ask the
    compiler about it (`c_type`: a C type name, or a __typeof__ of a member
    for a record that C gives no name). `file` is the index of the file that
    declares it in the unit's line table (DW_AT_decl_file)."""
    __slots__ = ("kind", "size", "members", "c_type", "file")

    def __init__(self, kind, size, members, c_type, file):
        self.kind, self.size, self.members, self.c_type, self.file = kind, size, members, c_type, file


class Layouts:
    """`records`: name -> Record (a typedef name and a tag share one Record);
    `declared`: name -> the index in `files` of the file whose declaration
    gives the record that name (the typedef's, for a typedef name); `files`:
    the unit's line table, index -> path (with with_files only)."""

    def __init__(self, records, declared, files):
        self.records = records
        self.declared = declared
        self.files = files

    def declared_in(self, name):
        """The path of the file that declares `name`, or None."""
        return self.files.get(self.declared.get(name))


def parse_dies(text):
    """The DIEs of objdump's --dwarf=info output: offset -> Die, and the
    top-level DIEs (the children of the compile units) in order."""
    dies = {}
    roots = []
    stack = []  # (depth, die)
    current = None
    for line in text.splitlines():
        if line.startswith(" <"):
            match = _DIE.match(line)
            if not match:
                current = None
                continue
            depth, offset, tag = int(match.group(1)), int(match.group(2), 16), match.group(4)
            while stack and stack[-1][0] >= depth:
                stack.pop()
            if tag is None:  # Abbrev Number: 0 ends a list of children
                current = None
                continue
            die = Die(tag)
            dies[offset] = die
            if depth == 1:
                roots.append(die)
            elif stack and depth > 0:
                stack[-1][1].children.append(die)
            stack.append((depth, die))
            current = die
        elif current is not None and line.startswith("    <"):
            match = _ATTRIBUTE.match(line)
            if not match or match.group(1) not in _KEPT:
                continue
            name, value = match.group(1), match.group(2).strip()
            if name == "DW_AT_name":
                value = _INDIRECT.sub("", value)
            elif name == "DW_AT_type":
                reference = _REFERENCE.match(value)
                value = int(reference.group(1), 16) if reference else None
            current.attributes[name] = value
    return dies, roots


_FILE_ENTRY = re.compile(r"^  (\d+)\s+(\d+)\s+(?:\(indirect line string, offset: (?:0x)?[0-9a-f]+\): )?(.+)$")


def parse_file_table(text):
    """The line table's file names of objdump's --dwarf=rawline output:
    index -> path (joined with its directory)."""
    directories, files = {}, {}
    section = None
    for line in text.splitlines():
        if line.startswith(" The Directory Table"):
            section = directories
            continue
        if line.startswith(" The File Name Table"):
            section = files
            continue
        if section is None:
            continue
        if not line.strip():
            if section is files and files:
                break
            continue
        if line.lstrip().startswith("Entry"):
            continue
        match = re.match(r"^  (\d+)\s+(?:(\d+)\s+)?(?:\(indirect line string, offset: (?:0x)?[0-9a-f]+\): )?(.+)$", line)
        if not match:
            continue
        if section is directories:
            directories[int(match.group(1))] = match.group(3)
        else:
            directory = directories.get(int(match.group(2) or 0), "")
            files[int(match.group(1))] = os.path.normpath(os.path.join(directory, match.group(3)))
    return files


class _Reader:
    def __init__(self, dies):
        self.dies = dies
        self.sizes = {}

    def strip(self, offset):
        """The DIE under typedefs and qualifiers."""
        seen = 0
        die = self.dies.get(offset)
        while die is not None and (die.tag == "DW_TAG_typedef" or die.tag in _QUALIFIERS) and seen < 64:
            die = self.dies.get(die.reference())
            seen += 1
        return die

    def size(self, offset):
        """sizeof the type at `offset`, 0 for a flexible array, None if unknown."""
        if offset in self.sizes:
            return self.sizes[offset]
        self.sizes[offset] = None  # a cycle reads as unknown
        die = self.dies.get(offset)
        result = None
        if die is None:
            result = None
        elif die.tag == "DW_TAG_typedef" or die.tag in _QUALIFIERS:
            result = self.size(die.reference())
        elif die.tag == "DW_TAG_array_type":
            element = self.size(die.reference())
            count = self.count(die)
            result = None if element is None or count is None else element * count
        elif "DW_AT_declaration" not in die.attributes:
            result = die.integer("DW_AT_byte_size")
        self.sizes[offset] = result
        return result

    @staticmethod
    def count(array):
        """The number of elements of an array DIE (0 for `[]`), or None."""
        total = 1
        for subrange in array.children:
            if subrange.tag != "DW_TAG_subrange_type":
                continue
            if "DW_AT_count" in subrange.attributes:
                n = subrange.integer("DW_AT_count")
            elif "DW_AT_upper_bound" in subrange.attributes:
                upper = subrange.integer("DW_AT_upper_bound")
                n = None if upper is None else upper + 1
            else:
                n = 0
            if n is None:
                return None
            total *= n
        return total

    def spell(self, offset, names, inner="", depth=0):
        """The C spelling of the type at `offset` around the declarator
        `inner`, or None. `names` gives the names of records C does not name."""
        die = self.dies.get(offset) if offset is not None else None
        if depth > 32:
            return None
        if offset is None:
            return _join("void", inner)
        if die is None:
            return None
        tag = die.tag
        if tag in ("DW_TAG_base_type", "DW_TAG_typedef"):
            return _join(die.name(), inner) if die.name() else None
        if tag in _RECORD_TAGS:
            if die.name():
                return _join(f"{_RECORD_TAGS[tag]} {die.name()}", inner)
            return _join(names[offset], inner) if offset in names else None
        if tag == "DW_TAG_enumeration_type":
            if die.name():
                return _join(f"enum {die.name()}", inner)
            return self.spell(die.reference(), names, inner, depth + 1)
        if tag in _QUALIFIERS:
            target = self.dies.get(die.reference()) if die.reference() is not None else None
            if target is not None and target.tag == "DW_TAG_pointer_type":
                return self.spell(target.reference(), names, _pointer(self.dies.get(target.reference()),
                                                                     f"*{_QUALIFIERS[tag]}" + (" " + inner if inner else "")),
                                  depth + 1)
            spelled = self.spell(die.reference(), names, inner, depth + 1)
            return f"{_QUALIFIERS[tag]} {spelled}" if spelled else None
        if tag == "DW_TAG_pointer_type":
            return self.spell(die.reference(), names, _pointer(self.dies.get(die.reference()), "*" + inner), depth + 1)
        if tag == "DW_TAG_array_type":
            bounds = ""
            for subrange in die.children:
                if subrange.tag != "DW_TAG_subrange_type":
                    continue
                n = self.count(_Single(subrange))
                bounds += "[]" if n == 0 and not ({"DW_AT_count", "DW_AT_upper_bound"} & subrange.attributes.keys()) \
                    else f"[{n}]"
            return self.spell(die.reference(), names, inner + bounds, depth + 1)
        if tag == "DW_TAG_subroutine_type":
            parameters = []
            for child in die.children:
                if child.tag == "DW_TAG_formal_parameter":
                    spelled = self.spell(child.reference(), names, "", depth + 1)
                    if spelled is None:
                        return None
                    parameters.append(spelled)
                elif child.tag == "DW_TAG_unspecified_parameters":
                    parameters.append("...")
            if not parameters and "DW_AT_prototyped" in die.attributes:
                parameters = ["void"]
            return self.spell(die.reference(), names, f"{inner}({', '.join(parameters)})", depth + 1)
        return None


class _Single:
    """An array DIE of one subrange, for counting one dimension."""

    def __init__(self, subrange):
        self.children = [subrange]


def _pointer(target, inner):
    """A pointer declarator, parenthesised before an array or function."""
    if target is not None and target.tag in ("DW_TAG_array_type", "DW_TAG_subroutine_type"):
        return f"({inner})"
    return inner


def _join(specifier, inner):
    if not inner:
        return specifier
    return f"{specifier} {inner}" if not inner.startswith(("[", "(")) or inner.startswith("(*") else specifier + inner


def read_layouts(info_text, line_text=""):
    """The Layouts of one unit from objdump's --dwarf=info (and, for the
    files, --dwarf=rawline) output."""
    dies, roots = parse_dies(info_text)
    reader = _Reader(dies)
    files = parse_file_table(line_text) if line_text else {}

    # The C names of every complete record, in the order of the output.
    def all_dies(die_list):
        stack = list(reversed(die_list))
        while stack:
            die = stack.pop()
            yield die
            stack.extend(reversed(die.children))

    offsets = {id(die): offset for offset, die in dies.items()}
    names = {}        # record DIE offset -> the name spellings use
    aliases = []      # (name, record DIE offset)
    declared = {}     # name -> decl_file
    for die in all_dies(roots):
        offset = offsets[id(die)]
        if die.tag in _RECORD_TAGS and die.name() and "DW_AT_declaration" not in die.attributes:
            name = f"{_RECORD_TAGS[die.tag]} {die.name()}"
            names[offset] = name
            aliases.append((name, offset))
            declared[name] = die.integer("DW_AT_decl_file")
        elif die.tag == "DW_TAG_typedef" and die.name():
            target = reader.strip(die.reference())
            if target is not None and target.tag in _RECORD_TAGS and "DW_AT_declaration" not in target.attributes:
                target_offset = offsets[id(target)]
                aliases.append((die.name(), target_offset))
                declared[die.name()] = die.integer("DW_AT_decl_file")
                if target_offset not in names or not dies[target_offset].name():
                    names.setdefault(target_offset, die.name())

    # Records reached only through a named member: owner.member.
    pending = [(offset, names[offset]) for _, offset in aliases if offset in names]
    c_types = {offset: names[offset] for offset in names}
    done = set()
    while pending:
        offset, owner = pending.pop()
        if offset in done:
            continue
        done.add(offset)
        for path, member in _member_dies(dies[offset], reader):
            target_offset = _element_record(member.reference(), reader, offsets)
            if target_offset is None or target_offset in names:
                continue
            names[target_offset] = f"{owner}.{path}"
            c_types[target_offset] = f"__typeof__((({c_types[offset]} *)0)->{path})"
            aliases.append((names[target_offset], target_offset))
            declared[names[target_offset]] = declared.get(owner)
            pending.append((target_offset, names[target_offset]))

    records = {}
    built = {}
    clashes = set()
    for name, offset in aliases:
        if offset not in built:
            built[offset] = _record(dies[offset], reader, names, c_types.get(offset))
        record = built[offset]
        if record is None:
            continue
        if name in records and records[name] is not record:
            if [m.key() for m in records[name].members] != [m.key() for m in record.members] \
                    or records[name].size != record.size:
                clashes.add(name)
            continue
        records[name] = record
    for name in clashes:
        del records[name]
    return Layouts(records, {name: declared.get(name) for name in records}, files)


def _member_dies(record, reader):
    """(name, DIE) of each named member of a record, the members of
    anonymous members included, as C names them."""
    out = []
    for member in record.children:
        if member.tag != "DW_TAG_member":
            continue
        if member.name():
            out.append((member.name(), member))
            continue
        inner = reader.strip(member.reference())
        if inner is not None and inner.tag in _RECORD_TAGS:
            out += _member_dies(inner, reader)
    return out


def _element_record(offset, reader, offsets):
    """The offset of the record DIE that a member's type is, or is an array
    of; None for other types."""
    die = reader.dies.get(offset) if offset is not None else None
    while die is not None and die.tag == "DW_TAG_array_type":
        die = reader.dies.get(die.reference())
    if die is None or die.tag not in _RECORD_TAGS or "DW_AT_declaration" in die.attributes:
        return None
    return offsets[id(die)]


def _record(die, reader, names, c_type):
    """The Record of a record DIE, or None if any part of it is not understood."""
    size = die.integer("DW_AT_byte_size")
    if size is None:
        return None
    members = _members(die, reader, names, 0, 0)
    if members is None:
        return None
    file = die.integer("DW_AT_decl_file")
    return Record(_RECORD_TAGS[die.tag], size, members, c_type, file)


def _members(die, reader, names, base_bits, depth):
    if depth > 64:
        return None
    out = []
    for member in die.children:
        if member.tag != "DW_TAG_member":
            continue
        if "DW_AT_data_bit_offset" in member.attributes:
            bits = member.integer("DW_AT_data_bit_offset")
        else:
            location = member.attributes.get("DW_AT_data_member_location", "0")
            try:
                bits = int(location, 0) * 8
            except ValueError:
                return None  # a location expression: not a constant offset
        if bits is None:
            return None
        bits += base_bits
        if not member.name():
            inner = reader.strip(member.reference())
            if inner is None or inner.tag not in _RECORD_TAGS:
                continue  # an unnamed bit-field: padding that C does not name
            nested = _members(inner, reader, names, bits, depth + 1)
            if nested is None:
                return None
            out += nested
            continue
        size = reader.size(member.reference())
        spelled = reader.spell(member.reference(), names)
        if size is None or spelled is None:
            return None
        width = member.integer("DW_AT_bit_size") or 0
        if width:
            out.append(Member(member.name(), bits // 8, size, bits % 8, width, spelled))
        elif bits % 8:
            return None
        else:
            out.append(Member(member.name(), bits // 8, size, 0, 0, spelled))
    return out


def alignment_probes(layouts, prefix="tavrin_al_"):
    """name -> the line that asks the compiler for the record's alignment
    (a constant named prefix + its number in sorted order), for
    compiler_oracle.evaluate; the numbers are the positions in sorted(names)."""
    lines = {}
    for i, name in enumerate(sorted(layouts.records)):
        lines[name] = f"const long long {prefix}{i} = _Alignof({_probe_type(name, layouts.records[name])});"
    return lines


def _probe_type(name, record):
    return name if "." not in name else record.c_type


def compile_layouts(compiler, flags, source, work, cwd=None, with_files=False):
    """Compiles `source` with debugging information and reads its Layouts."""
    objects = os.path.join(work, os.path.splitext(os.path.basename(source))[0] + "-layouts.o")
    status, _, stderr = run([compiler, *flags, "-g", "-gdwarf-5", "-fno-eliminate-unused-debug-types",
                             "-c", "-o", objects, source], cwd=cwd, timeout=600)
    if status != 0:
        raise CompilerFailure(stderr[-4000:])
    objdump = _objdump(compiler)
    status, info, stderr = run([objdump, "--dwarf=info", objects], timeout=600)
    if status != 0:
        raise CompilerFailure(stderr[-4000:])
    lines = ""
    if with_files:
        status, lines, stderr = run([objdump, "--dwarf=rawline", objects], timeout=600)
        if status != 0:
            raise CompilerFailure(stderr[-4000:])
    return read_layouts(info, lines)


def layouts_of(compiler, flags, prelude, entries, work_path, first_errors=None, timeout=300):
    """Compiles `prelude` and then `entries` (key -> a line of C) with
    debugging information, dropping the entries that the compiler rejects as
    compiler_oracle.evaluate does, and reads the unit's Layouts with its
    files. Returns (layouts, rejected keys). Only the records that the unit
    uses are in its debugging information: each entry should use the types it
    asks about (`T *tavrin_r_1;`)."""
    objects = work_path + ".o"
    rejected, _, _ = compile_dropping_rejected(compiler, flags, ["-g", "-gdwarf-5", "-c", "-o", objects], prelude,
                                               entries, work_path, first_errors, timeout)
    objdump = _objdump(compiler)
    status, info, stderr = run([objdump, "--dwarf=info", "--dwarf=rawline", objects], timeout=timeout)
    if status != 0:
        raise CompilerFailure(stderr[-4000:])
    return read_layouts(info, info), rejected


def _objdump(compiler):
    """The objdump of the compiler's binutils: i686-w64-mingw32-gcc ->
    i686-w64-mingw32-objdump, beside it when it is given with a folder."""
    folder, base = os.path.split(compiler)
    match = re.match(r"^(.*-)gcc(?:-[\w.]+)?$", base)
    name = (match.group(1) if match else "") + "objdump"
    return os.path.join(folder, name) if folder else name
