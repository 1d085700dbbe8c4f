#!/usr/bin/env python3
"""Times tavrin-convert against the Python peer on generated headers of 1, 4
and 16 MB; C semantics (--values=c) against the hexadecimal reading on the
same inputs, with the peak memory of each; the whole header (constants,
data types and DLL commands) against the constants alone; and, under Wine, a conversion with
VBScript.RegExp against that engine's own Execute. Run through bench/run.sh,
which builds first."""
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build", "bench")
NATIVE = os.path.join(ROOT, "build", "native", "cli", "tavrin-convert")
PEER = [sys.executable, os.path.join(ROOT, "bench", "peer_convert.py")]
WINE = os.path.join(ROOT, "cmake", "wine-run")
ON_OWN_DISPLAY = os.path.join(ROOT, "scripts", "on-own-display.sh")
VBSCRIPT_BENCH = os.path.join(ROOT, "build", "windows", "bench", "vbscript_bench.exe")
WINDOW_BENCH = os.path.join(ROOT, "build", "windows", "bench", "window_bench.exe")
RUNS = 7
MB = 1 << 20


def make(name, *args):
    path = os.path.join(WORK, name)
    if not os.path.exists(path):
        with open(path, "wb") as out:
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_header.py"), *args],
                           stdout=out, check=True)
    return path


def best(command, path, stdout=subprocess.PIPE):
    """The fastest of RUNS runs, in seconds, and the output of the last (None
    when stdout is not a pipe)."""
    fastest = None
    for _ in range(RUNS):
        start = time.perf_counter()
        result = subprocess.run(command + [path], stdout=stdout, check=True)
        elapsed = time.perf_counter() - start
        fastest = elapsed if fastest is None else min(fastest, elapsed)
    return fastest, result.stdout


def best_with_memory(command, path):
    """The fastest of RUNS runs in seconds, and the largest peak resident
    memory of RUNS more runs in bytes. The peaks are GNU time's: a child of
    this script would report the larger of its own peak and Python's, since
    ru_maxrss survives exec, and Python alone holds about 14 MB."""
    fastest, _ = best(command, path, stdout=subprocess.DEVNULL)
    peak = 0
    report = os.path.join(WORK, "peak.txt")
    for _ in range(RUNS):
        with open(os.devnull, "wb") as sink:
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command + [path],
                           stdout=sink, check=True)
        with open(report) as figures:
            peak = max(peak, int(figures.read().split()[-1]) * 1024)  # KiB
    return fastest, peak


def c_semantics(paths):
    # The peak of a one-definition input is what the process takes whatever
    # it converts (its code, its libraries, its stack): the last column is
    # the peak above that, against the input.
    one = os.path.join(WORK, "one-definition.h")
    with open(one, "w") as out:
        out.write("#define A 1\n")
    _, floor = best_with_memory([NATIVE, "--values=c", "--quiet"], one)
    print("\nnative tavrin-convert, --values=c against --values=hex (best of %d runs);"
          " a one-definition input peaks at %.1f MiB" % (RUNS, floor / MB))
    print("%6s %8s %8s %8s %10s %10s %12s %14s" %
          ("size", "c s", "hex s", "c/hex", "c MB/s", "peak MiB", "peak/input", "above/input"))
    c_by_size = {}
    for size, path in paths:
        c, c_peak = best_with_memory([NATIVE, "--values=c", "--quiet"], path)
        hexadecimal, _ = best_with_memory([NATIVE, "--values=hex"], path)
        c_by_size[size] = c
        print("%4d MB %8.3f %8.3f %8.2f %10.1f %10.1f %12.2f %14.2f" %
              (size, c, hexadecimal, c / hexadecimal, size / c, c_peak / MB,
               c_peak / os.path.getsize(path), (c_peak - floor) / os.path.getsize(path)))
    print("16 MB costs %.1f times what 1 MB costs" % (c_by_size[16] / c_by_size[1]))


def declarations(paths):
    """The whole header (constants, data types and DLL commands) against the
    constants alone, both with C semantics."""
    constants = [NATIVE, "--values=c", "--quiet", "--emit=constants"]
    whole = [NATIVE, "--values=c", "--quiet", "--emit=constants,types,commands"]
    print("\nnative tavrin-convert --values=c, --emit=constants,types,commands against"
          " --emit=constants (best of %d runs)" % RUNS)
    print("%6s %10s %12s %8s %10s %12s" % ("size", "whole s", "constants s", "ratio", "peak MiB", "peak/input"))
    for size, path in paths:
        both, peak = best_with_memory(whole, path)
        alone, _ = best_with_memory(constants, path)
        print("%4d MB %10.3f %12.3f %8.2f %10.1f %12.2f" %
              (size, both, alone, both / alone, peak / MB, peak / os.path.getsize(path)))


def main():
    os.makedirs(WORK, exist_ok=True)
    inputs = lambda: [(size, make("header-%dmb.h" % size, "--seed", "1", "--bytes", str(size * MB)))
                      for size in (1, 4, 16)]
    if sys.argv[1:] == ["--c-semantics"]:  # that part alone, natively
        c_semantics(inputs())
        return
    if sys.argv[1:] == ["--declarations"]:  # that part alone, natively
        declarations(inputs())
        return
    print("native tavrin-convert against Python re (best of %d runs)" % RUNS)
    print("%6s %10s %10s %12s %12s %8s" % ("size", "ours s", "peer s", "ours MB/s", "peer MB/s", "ratio"))
    ours_by_size = {}
    paths = []
    for size in (1, 4, 16):
        path = make("header-%dmb.h" % size, "--seed", "1", "--bytes", str(size * MB))
        paths.append((size, path))
        ours, ours_out = best([NATIVE], path)
        peer, peer_out = best(PEER, path)
        if ours_out != peer_out:
            sys.exit("outputs differ for %s" % path)
        ours_by_size[size] = ours
        print("%4d MB %10.3f %10.3f %12.1f %12.1f %8.2f" %
              (size, ours, peer, size / ours, size / peer, peer / ours))
    print("16 MB costs %.1f times what 1 MB costs" % (ours_by_size[16] / ours_by_size[1]))
    c_semantics(paths)
    declarations(paths)

    if os.path.exists(VBSCRIPT_BENCH):
        path = make("defines-20000.h", "--seed", "2", "--definitions", "20000", "--bytes", str(MB))
        print("\nunder Wine, VBScript.RegExp, %s:" % os.path.basename(path))
        sys.stdout.flush()
        subprocess.run([WINE, VBSCRIPT_BENCH, path], check=True)

    if os.path.exists(WINDOW_BENCH):
        path = make("defines-20000.h", "--seed", "2", "--definitions", "20000", "--bytes", str(MB))
        print("\nunder Wine, Tavrin.exe's window, %s:" % os.path.basename(path))
        sys.stdout.flush()
        # The window needs a display: a virtual one of its own.
        subprocess.run([ON_OWN_DISPLAY, WINE, WINDOW_BENCH, "Z:" + path], check=True)


if __name__ == "__main__":
    main()
