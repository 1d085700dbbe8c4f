#!/usr/bin/env python3
"""Writes one zip of the release package, the same bytes every time.

    package-zip.py OUTPUT.zip NAME=FILE [NAME=FILE ...]

Entries go in sorted order, each with the same fixed time, Deflate at one
level, no file-system attributes. Text entries (.txt and LICENSE) get CR LF
line ends, for Notepad; a .txt entry also gets a UTF-8 byte-order mark, so
that Notepad on a Chinese Windows reads it as UTF-8 and not as code page 936.

A name outside ASCII is stored in code page 936, which Windows' own zip
folders read on a Chinese Windows, and also as UTF-8 in an Info-ZIP Unicode
Path field, which 7-Zip, WinRAR and unzip read anywhere.

The time is SOURCE_DATE_EPOCH when it is set, else the time of the commit the
tree is at, else 1 January 2026.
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


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    output = argv[1]
    entries = sorted(pair.split("=", 1) for pair in argv[2:])
    when = entry_time()
    with zipfile.ZipFile(output, "w") as archive:
        for name, path in entries:
            with open(path, "rb") as source:
                data = source.read()
            if name.endswith(".txt") or name == "LICENSE":
                data = text_bytes(name, data)
            info = Cp936Name(name, date_time=when)
            info.create_system = 0
            info.create_version = 20
            info.external_attr = 0
            info.compress_type = zipfile.ZIP_DEFLATED
            if not name.isascii():
                info.extra = unicode_path_field(name)
            archive.writestr(info, data, compresslevel=9)


if __name__ == "__main__":
    main(sys.argv)
