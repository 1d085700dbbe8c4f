#!/usr/bin/env python3
"""Writes one zip of the release package, the same bytes every time.

    package-zip.py OUTPUT.zip NAME=FILE [NAME=FILE ...]

Entries go in sorted order, each with the same fixed time, Deflate at one
level, made on MS-DOS (zipfile itself puts the mode 0600 in the attributes'
high word, which readers ignore for a zip made on MS-DOS). Text entries (.txt and LICENSE) get CR LF
line ends, for Notepad; a .txt entry also gets a UTF-8 byte-order mark, so
that Notepad on a Chinese Windows reads it as UTF-8 and not as code page 936.

A name outside ASCII is stored in code page 936, which Windows' own zip
folders read on a Chinese Windows, and also as UTF-8 in an Info-ZIP Unicode
Path field, which 7-Zip, WinRAR and unzip read anywhere.

The time is SOURCE_DATE_EPOCH when it is set, else the time of the commit the
tree is at, else 1 January 2026.

Once written, the zip is read back and checked against all of the above;
on a difference the zip is removed and the exit status is 1.
"""
import os
import struct
import subprocess
import sys
import time
import zipfile
import zlib

BOM = b"\xef\xbb\xbf"


def entry_time():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        try:
            epoch = subprocess.run(
                ["git", "-C", os.path.dirname(os.path.abspath(__file__)), "log", "-1", "--format=%ct"],
                capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            epoch = ""
    seconds = int(epoch) if epoch else 1767225600  # 2026-01-01 00:00 UTC
    return time.gmtime(max(seconds, 315532800))[:6]  # zip times start in 1980


def text_bytes(name, data):
    """Text files with CR LF line ends; .txt also with a byte-order mark."""
    if data.startswith(BOM):
        data = data[len(BOM):]
    data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    return BOM + data if name.endswith(".txt") else data


class Cp936Name(zipfile.ZipInfo):
    """An entry whose name is stored in code page 936 without the UTF-8 flag."""

    def _encodeFilenameFlags(self):
        try:
            return self.filename.encode("ascii"), self.flag_bits
        except UnicodeEncodeError:
            return self.filename.encode("gbk"), self.flag_bits & ~0x800


def unicode_path_field(name):
    """Info-ZIP's Unicode Path extra field (0x7075) for a non-ASCII name."""
    stored = name.encode("gbk")
    utf8 = name.encode("utf-8")
    body = struct.pack("<BI", 1, zlib.crc32(stored)) + utf8
    return struct.pack("<HH", 0x7075, len(body)) + body


def is_text(name):
    return name.endswith(".txt") or name == "LICENSE"


def entry_name(info):
    """An entry's name as this script stores it: ASCII, or code page 936
    without the UTF-8 flag (which zipfile reads as code page 437)."""
    if info.flag_bits & 0x800:
        return info.filename
    return info.orig_filename.encode("cp437").decode("gbk")


def check_written(output, expected, when):
    """The differences between the zip and what was meant to be in it:
    `expected` is the list of (name, bytes) in order."""
    problems = []
    with zipfile.ZipFile(output) as archive:
        infos = archive.infolist()
        names = [entry_name(info) for info in infos]
        if names != [name for name, _ in expected]:
            return [f"holds {names}, not {[name for name, _ in expected]}"]
        for info, (name, data) in zip(infos, expected):
            read = archive.read(info)
            if read != data:
                problems.append(f"{name}: the bytes read back differ from those written")
            # A zip keeps times to two seconds.
            if info.date_time != (*when[:5], when[5] // 2 * 2) or info.create_system != 0:
                problems.append(f"{name}: its time or its system is not the fixed one")
            if not name.isascii() and (info.flag_bits & 0x800 or info.extra != unicode_path_field(name)):
                problems.append(f"{name}: not stored in code page 936 with a Unicode path field")
            if is_text(name):
                if read.replace(b"\r\n", b"").count(b"\n") or read.replace(b"\r\n", b"").count(b"\r"):
                    problems.append(f"{name}: its lines do not all end in CR LF")
                if name.endswith(".txt") and not read.startswith(BOM):
                    problems.append(f"{name}: no byte-order mark")
                if name.endswith(".txt"):
                    try:
                        read[len(BOM):].decode("utf-8")
                    except UnicodeDecodeError:
                        problems.append(f"{name}: not UTF-8")
    return problems


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    output = argv[1]
    entries = sorted(pair.split("=", 1) for pair in argv[2:])
    when = entry_time()
    written = []
    with zipfile.ZipFile(output, "w") as archive:
        for name, path in entries:
            with open(path, "rb") as source:
                data = source.read()
            if is_text(name):
                data = text_bytes(name, data)
            written.append((name, data))
            info = Cp936Name(name, date_time=when)
            info.create_system = 0
            info.create_version = 20
            info.external_attr = 0
            info.compress_type = zipfile.ZIP_DEFLATED
            if not name.isascii():
                info.extra = unicode_path_field(name)
            archive.writestr(info, data, compresslevel=9)
    problems = check_written(output, written, when)
    if problems:
        os.remove(output)
        sys.exit("".join(f"package-zip: {output}: {problem}\n" for problem in problems).rstrip())


if __name__ == "__main__":
    main(sys.argv)
