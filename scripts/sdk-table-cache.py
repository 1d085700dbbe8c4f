#!/usr/bin/env python3
"""Gives a build the Windows SDK table (generate-sdk-table.py) from a cache
that every build of one source tree shares, and generates it only when the
cache holds none for the same inputs.

  sdk-table-cache.py --cache DIR --output WindowsSdkTable.cpp --depfile F
                     --compiler i686-w64-mingw32-gcc

The table depends on the generator (generate-sdk-table.py,
compiler_oracle.py and dwarf_layouts.py), on the compiler and on the headers
it reads. An entry of the cache is a folder named for the first two: the hash of the scripts'
bytes, of the compiler's real path, of its --version and of the bytes of the
compiler driver and of cc1. The entry holds the table, the list of headers
that generating it read (from the generator's depfile) and the hash of those
headers' bytes then; it is used only while that hash still holds, and
generated anew otherwise. The table is the generator's output byte for byte:
a build that takes it from the cache compiles the same bytes as one that
generated it.

Builds of the same tree may run at once (two presets): each entry has a lock
file, held while the entry is read or written, so that the second build
waits for the first one's table instead of generating it again, and files
are written under another name and renamed into place, so that an entry or
an output is never seen half written. The entries least recently used beyond
the newest few are removed.
"""
import argparse
import fcntl
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "generate-sdk-table.py")
SCRIPTS = [GENERATOR, os.path.join(HERE, "compiler_oracle.py"), os.path.join(HERE, "dwarf_layouts.py"),
           os.path.abspath(__file__)]
KEPT_ENTRIES = 4
TABLE = "WindowsSdkTable.cpp"
HEADERS = "headers"
HEADERS_HASH = "headers.sha256"
UMASK = os.umask(0)
os.umask(UMASK)


def file_hash(path, digest):
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            digest.update(block)


def compiler_key(compiler):
    """The hash of the scripts and of the compiler: what names an entry."""
    digest = hashlib.sha256()
    for script in SCRIPTS:
        digest.update(os.path.basename(script).encode() + b"\0")
        file_hash(script, digest)
    driver = shutil.which(compiler) or compiler
    real = os.path.realpath(driver)
    digest.update(real.encode() + b"\0")
    digest.update(subprocess.run([driver, "--version"], check=True, capture_output=True).stdout)
    file_hash(real, digest)
    cc1 = subprocess.run([driver, "-print-prog-name=cc1"], check=True, capture_output=True,
                         text=True).stdout.strip()
    if os.path.isabs(cc1) and os.path.exists(cc1):
        digest.update(os.path.realpath(cc1).encode() + b"\0")
        file_hash(cc1, digest)
    return digest.hexdigest()[:32]


def headers_hash(headers):
    """The hash of the headers' names and bytes, or None when one is gone."""
    digest = hashlib.sha256()
    for header in headers:
        digest.update(header.encode() + b"\0")
        try:
            file_hash(header, digest)
        except OSError:
            return None
    return digest.hexdigest()


def read_depfile(path):
    """The prerequisites of a make-style depfile, as generate-sdk-table.py writes it."""
    with open(path, encoding="latin-1") as made:
        text = made.read().replace("\\\n", " ")
    prerequisites = text.partition(":")[2]
    headers = []
    word = ""
    i = 0
    while i < len(prerequisites):
        c = prerequisites[i]
        if c == "\\" and i + 1 < len(prerequisites) and prerequisites[i + 1] in " #":
            word += prerequisites[i + 1]
            i += 2
            continue
        if c.isspace():
            if word:
                headers.append(word)
            word = ""
        else:
            word += c
        i += 1
    if word:
        headers.append(word)
    return headers


def make_escape(path):
    return path.replace(" ", "\\ ").replace("#", "\\#")


def write_atomically(path, write):
    """Writes `path` through a temporary file beside it, renamed into place."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix=".tmp-", dir=folder)
    try:
        with os.fdopen(handle, "wb") as out:
            write(out)
        os.chmod(temporary, 0o666 & ~UMASK)  # as an ordinary new file, not mkstemp's 0600
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def copy_atomically(source, path):
    def write(out):
        with open(source, "rb") as data:
            shutil.copyfileobj(data, out, 1 << 20)
    write_atomically(path, write)


def write_depfile(path, output, headers):
    lines = [f"{make_escape(output)}:"] + [f" {make_escape(h)}" for h in headers]
    text = (" \\\n".join(lines) + "\n").encode("latin-1")
    write_atomically(path, lambda out: out.write(text))


def read_headers(entry):
    with open(os.path.join(entry, HEADERS), encoding="utf-8") as listed:
        return [line.rstrip("\n") for line in listed if line.strip()]


def valid(entry):
    """Whether the entry is whole and its headers are as they were."""
    try:
        with open(os.path.join(entry, HEADERS_HASH), encoding="ascii") as stored:
            expected = stored.read().strip()
        headers = read_headers(entry)
    except OSError:
        return False
    return os.path.exists(os.path.join(entry, TABLE)) and headers_hash(headers) == expected


def generate(entry, compiler):
    """Generates the table into the entry; the hash of its headers is written last."""
    os.makedirs(entry, exist_ok=True)
    for name in (HEADERS_HASH, HEADERS, TABLE):
        if os.path.exists(os.path.join(entry, name)):
            os.unlink(os.path.join(entry, name))
    with tempfile.TemporaryDirectory(prefix=".generate-", dir=entry) as work:
        table = os.path.join(work, TABLE)
        depfile = os.path.join(work, "table.d")
        status = subprocess.run([sys.executable, GENERATOR, "--output", table, "--depfile", depfile,
                                 "--compiler", compiler]).returncode
        if status != 0:
            return status
        headers = read_depfile(depfile)
        digest = headers_hash(headers)
        if digest is None:
            print("sdk-table-cache: a header vanished while the table was generated", file=sys.stderr)
            return 1
        os.replace(table, os.path.join(entry, TABLE))
        text = "".join(h + "\n" for h in headers).encode("utf-8")
        write_atomically(os.path.join(entry, HEADERS), lambda out: out.write(text))
        write_atomically(os.path.join(entry, HEADERS_HASH), lambda out: out.write(digest.encode() + b"\n"))
    return 0


def prune(cache, keep):
    """Removes the entries least recently used beyond the newest `keep`, each under its lock."""
    entries = []
    for name in os.listdir(cache):
        path = os.path.join(cache, name)
        if os.path.isdir(path):
            entries.append((os.path.getmtime(path), name))
    entries.sort(reverse=True)
    for _, name in entries[keep:]:
        with open(os.path.join(cache, name + ".lock"), "a") as lock:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                continue  # in use by another build
            shutil.rmtree(os.path.join(cache, name), ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cache", required=True, help="the folder of the shared entries")
    parser.add_argument("--output", required=True)
    parser.add_argument("--depfile", required=True)
    parser.add_argument("--compiler", default="i686-w64-mingw32-gcc")
    args = parser.parse_args()

    started = time.monotonic()
    os.makedirs(args.cache, exist_ok=True)
    key = compiler_key(args.compiler)
    entry = os.path.join(args.cache, key)
    with open(entry + ".lock", "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if valid(entry):
            how = "from the cache"
        else:
            status = generate(entry, args.compiler)
            if status != 0:
                return status
            how = "generated"
        os.utime(entry)
        copy_atomically(os.path.join(entry, TABLE), args.output)
        write_depfile(args.depfile, args.output, read_headers(entry))
    prune(args.cache, KEPT_ENTRIES)
    print(f"sdk-table-cache: table {how} ({key}) in {time.monotonic() - started:.1f} s", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
