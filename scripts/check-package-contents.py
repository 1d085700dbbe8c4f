#!/usr/bin/env python3
"""Looks into a release package as scripts/package.sh writes it.

    check-package-contents.py DIST [FOLDER ...]

DIST must hold an x86 and an x64 zip, each with exactly LICENSE, Tavrin.exe,
tavrin-convert.exe and 使用说明.txt, in that order; each program must be a PE
file for the zip's processor, without a time stamp in its header, and must
not hold any FOLDER (the build folders, in UTF-8 or UTF-16) in its bytes.
How the entries themselves are stored (names, times, text line ends and
byte-order marks) is package-zip.py's to check when it writes them. Exit
status 1 on any difference, each one reported.
"""
import glob
import importlib.util
import os
import struct
import sys
import zipfile

sys.dont_write_bytecode = True  # nothing left beside the scripts
_HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("package_zip", os.path.join(_HERE, "package-zip.py"))
package_zip = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(package_zip)

MACHINES = {"x86": 0x14C, "x64": 0x8664}
ENTRIES = ["LICENSE", "Tavrin.exe", "tavrin-convert.exe", "使用说明.txt"]


def program_problems(name, data, architecture, folders):
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    if data[offset:offset + 4] != b"PE\0\0":
        return [f"{name} is not a PE file"]
    problems = []
    if struct.unpack_from("<H", data, offset + 4)[0] != MACHINES[architecture]:
        problems.append(f"{name} is not built for {architecture}")
    if struct.unpack_from("<I", data, offset + 8)[0] != 0:
        problems.append(f"{name} has a time stamp in its header")
    for folder in folders:
        if any(form in data for form in (folder.encode(), folder.encode("utf-16-le"))):
            problems.append(f"{name} holds the build folder {folder}")
    return problems


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    dist, folders = argv[1], argv[2:]
    problems = []
    zips = sorted(glob.glob(os.path.join(dist, "Tavrin-*-windows-*.zip")))
    if [os.path.basename(z).rsplit("-", 1)[1] for z in zips] != ["x64.zip", "x86.zip"]:
        problems.append(f"expected an x86 and an x64 zip, found {zips}")
    for path in zips:
        architecture = path[-7:-4]
        with zipfile.ZipFile(path) as archive:
            names = [package_zip.entry_name(info) for info in archive.infolist()]
            if names != ENTRIES:
                problems.append(f"{path}: holds {names}, not {ENTRIES}")
            for info, name in zip(archive.infolist(), names):
                if name.endswith(".exe"):
                    problems += [f"{path}: {problem}" for problem in
                                 program_problems(name, archive.read(info), architecture, folders)]
    for problem in problems:
        print("check-package:", problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
