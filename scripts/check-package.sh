#!/usr/bin/env bash
# Checks the release package: builds it twice, from this tree and from a copy
# of it in another folder (each with build folders of its own), and compares
# the two byte for byte; then looks into it: the entries of each zip, the
# processor of each program, the guide's byte-order mark and CR LF line ends,
# and no folder of either build in the programs. The package of this tree is
# left in build/package-check/a; the copy is removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
work=$root/build/package-check
rm -rf "$work"
mkdir -p "$work/copy"
# Both builds stamp the zips' entries with the same time: that of the commit.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH=$epoch
fi

# The tree as it stands, without its build products.
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$work/copy" -xf -

start=$(date +%s)
TAVRIN_DIST=$work/a scripts/package.sh >/dev/null
middle=$(date +%s)
TAVRIN_DIST=$work/b "$work/copy/scripts/package.sh" >/dev/null
end=$(date +%s)
echo "package built here in $((middle - start)) s, in a fresh copy in $((end - middle)) s"

status=0
if ! diff <(cd "$work/a" && ls) <(cd "$work/b" && ls) >/dev/null; then
  echo "check-package: the two builds made different files" >&2
  status=1
fi
for file in "$work"/a/*; do
  name=$(basename "$file")
  if cmp -s "$file" "$work/b/$name"; then
    echo "  same bytes: $name"
  else
    echo "check-package: $name differs between the two builds" >&2
    status=1
  fi
done

python3 - "$work/a" "$root" "$work/copy" <<'PYTHON' || status=1
import glob, os, struct, sys, zipfile
dist, *folders = sys.argv[1:]
machines = {"x86": 0x14C, "x64": 0x8664}
expected = ["LICENSE", "Tavrin.exe", "tavrin-convert.exe", "使用说明.txt"]
failed = False
def fail(message):
    global failed
    print("check-package:", message, file=sys.stderr)
    failed = True
zips = sorted(glob.glob(os.path.join(dist, "Tavrin-*-windows-*.zip")))
if [os.path.basename(z).rsplit("-", 1)[1] for z in zips] != ["x64.zip", "x86.zip"]:
    fail(f"expected an x86 and an x64 zip, found {zips}")
for path in zips:
    architecture = path[-7:-4]
    with zipfile.ZipFile(path) as archive:
        names = []
        for info in archive.infolist():
            # Stored in code page 936 with its UTF-8 form in field 0x7075.
            name = info.orig_filename.encode("cp437").decode("gbk") if info.flag_bits & 0x800 == 0 else info.filename
            if not name.isascii() and b"\x75\x70" not in info.extra[:2]:
                fail(f"{path}: {name} has no Unicode path field")
            names.append(name)
            data = archive.read(info)
            if name == "使用说明.txt":
                if not data.startswith(b"\xef\xbb\xbf"):
                    fail(f"{path}: the guide has no byte-order mark")
                if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
                    fail(f"{path}: the guide's lines do not all end in CR LF")
                data.decode("utf-8")
            if name.endswith(".exe"):
                offset = struct.unpack_from("<I", data, 0x3C)[0]
                if data[offset:offset + 4] != b"PE\0\0":
                    fail(f"{path}: {name} is not a PE file")
                elif struct.unpack_from("<H", data, offset + 4)[0] != machines[architecture]:
                    fail(f"{path}: {name} is not built for {architecture}")
                elif struct.unpack_from("<I", data, offset + 8)[0] != 0:
                    fail(f"{path}: {name} has a time stamp in its header")
                for folder in folders:
                    for form in (folder.encode(), folder.encode("utf-16-le")):
                        if form in data:
                            fail(f"{path}: {name} holds the build folder {folder}")
        if names != expected:
            fail(f"{path}: holds {names}, not {expected}")
sys.exit(1 if failed else 0)
PYTHON
rm -rf "$work/copy"
[ $status -eq 0 ] && echo "check-package: both builds gave the same package"
exit $status
