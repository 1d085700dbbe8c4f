"""Asks a C compiler what constant expressions are worth.

The SDK table generator and the differential test both need the values that
i686-w64-mingw32-gcc gives to thousands of expressions. Compiling one file per
expression would take hours, so each caller writes a piece of C (a line or a
few) per expression, each defining global constants named with its index:

    const long long tavrin_v_12 = (WM_USER + 1);

and `evaluate` compiles them all to assembly at once, reads the bytes of every
global from the data directives, and returns them by label. A piece that the
compiler rejects is dropped (the error's line number says which) and the rest
is compiled again, so that a few bad expressions cost one more compile rather
than the whole batch.
"""

import collections
import contextlib
import os
import re
import subprocess
import threading
import time

_DIAGNOSTIC = re.compile(r"^(.*?):(\d+):(?:\d+:)? (?:fatal )?(error|warning|note): ")
_LABEL = re.compile(r"^([A-Za-z_.$][\w.$]*):\s*$")
_DIRECTIVE = re.compile(r"^\s+(\.[a-z0-9]+)\s*(.*)$")
_SIZES = {".byte": 1, ".value": 2, ".word": 2, ".short": 2, ".2byte": 2,
          ".long": 4, ".int": 4, ".4byte": 4, ".quad": 8, ".8byte": 8}
_ESCAPES = {"n": 10, "t": 9, "r": 13, "b": 8, "f": 12, "v": 11, "a": 7,
            "\\": 92, '"': 34, "'": 39}


class CompilerFailure(Exception):
    """The compiler failed in a way that no dropped line explains."""


class PreludeFailure(CompilerFailure):
    """The prelude (the headers included before the lines) does not compile."""


# Diagnostics in plain ASCII quotes, whatever the caller's locale.
_ENVIRONMENT = dict(os.environ, LC_ALL="C", LANG="C")


# The processor time of the commands that run() ran, and of the Python code
# between them, by phase (see phase()): seconds.
command_seconds = collections.Counter()
python_seconds = collections.Counter()
_accounts = threading.Lock()
_current = threading.local()


@contextlib.contextmanager
def phase(name):
    """Counts the processor time of the calling thread's commands (their
    user and system time, as the kernel reports it for each child) and of its
    own Python code under `name` while the block runs; phases nest, and the
    inner one takes the time."""
    outer = getattr(_current, "phase", None)
    _current.phase = name
    started = time.thread_time()
    try:
        yield
    finally:
        spent = time.thread_time() - started
        _current.phase = outer
        with _accounts:
            python_seconds[name] += spent
            if outer is not None:
                python_seconds[outer] -= spent


def thread_command_seconds():
    """The processor time of the commands that the calling thread has run."""
    return getattr(_current, "commands", 0.0)


def run(command, timeout=None, cwd=None, binary=False):
    """Runs a command and returns (exit status, stdout, stderr), as text
    (latin-1, which keeps every byte) or, with `binary`, as bytes. Raises
    subprocess.TimeoutExpired when it runs longer than `timeout` seconds.
    Its processor time is counted under the calling thread's phase."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=_ENVIRONMENT, cwd=cwd)
    outputs = [b"", b""]

    def read(index, stream):
        with stream:
            outputs[index] = stream.read()

    readers = [threading.Thread(target=read, args=(i, s)) for i, s in enumerate((process.stdout, process.stderr))]
    for reader in readers:
        reader.start()
    # The process is reaped here rather than by Popen, for its resource usage.
    timed_out = threading.Event()
    timer = threading.Timer(timeout, lambda: (timed_out.set(), process.kill())) if timeout else None
    if timer:
        timer.start()
    _, status, usage = os.wait4(process.pid, 0)
    if timer:
        timer.cancel()
    process.returncode = os.waitstatus_to_exitcode(status)
    for reader in readers:
        reader.join()
    spent = usage.ru_utime + usage.ru_stime
    _current.commands = getattr(_current, "commands", 0.0) + spent
    with _accounts:
        command_seconds[getattr(_current, "phase", None) or "other"] += spent
    if timed_out.is_set():
        raise subprocess.TimeoutExpired(command, timeout)
    if binary:
        return process.returncode, outputs[0], outputs[1]
    return process.returncode, outputs[0].decode("latin-1"), outputs[1].decode("latin-1")


def _unescape_ascii(text):
    """Decodes the body of an assembler string (.ascii "...") to bytes."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(ord(c) & 0xFF)
            i += 1
            continue
        i += 1
        c = text[i]
        if c in "01234567":
            j = i
            while j < len(text) and j < i + 3 and text[j] in "01234567":
                j += 1
            out.append(int(text[i:j], 8) & 0xFF)
            i = j
        elif c == "x":
            j = i + 1
            while j < len(text) and text[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(text[i + 1:j], 16) & 0xFF)
            i = j
        else:
            out.append(_ESCAPES.get(c, ord(c)))
            i += 1
    return bytes(out)


def _string_operands(operands):
    """The bodies of the quoted strings in a directive's operands."""
    return re.findall(r'"((?:\\.|[^"\\])*)"', operands)


def read_data_symbols(assembly):
    """Maps every label of the assembly to the bytes its data directives give.

    Only plain data is understood (integers, .space/.zero and strings); a label
    whose data holds anything else (a relocation, for example) maps to None.
    """
    symbols = {}
    current = None
    data = None
    for line in assembly.splitlines():
        label = _LABEL.match(line)
        if label:
            if current is not None:
                symbols[current] = data
            current, data = label.group(1), bytearray()
            continue
        if current is None or data is None:
            continue
        directive = _DIRECTIVE.match(line)
        if not directive:
            if line.strip() and not line.lstrip().startswith("/"):
                symbols[current] = None  # an instruction: not data
                current, data = None, None
            continue
        name, operands = directive.group(1), directive.group(2).strip()
        try:
            if name in _SIZES:
                for operand in operands.split(","):
                    value = int(operand.strip(), 0)
                    data += (value & ((1 << (8 * _SIZES[name])) - 1)).to_bytes(_SIZES[name], "little")
            elif name in (".space", ".zero", ".skip"):
                parts = [p.strip() for p in operands.split(",")]
                fill = int(parts[1], 0) if len(parts) > 1 else 0
                data += bytes([fill & 0xFF]) * int(parts[0], 0)
            elif name == ".ascii":
                for body in _string_operands(operands):
                    data += _unescape_ascii(body)
            elif name in (".string", ".asciz"):
                for body in _string_operands(operands):
                    data += _unescape_ascii(body) + b"\0"
            elif name in (".align", ".p2align", ".balign", ".globl", ".def", ".scl", ".type",
                          ".endef", ".size", ".local"):
                continue
            else:
                # Another section, the compiler's signature or code: the
                # label's data ends here.
                symbols[current] = data
                current, data = None, None
        except ValueError:
            data = None
    if current is not None:
        symbols[current] = data
    return {name: (bytes(value) if value is not None else None) for name, value in symbols.items()}


def failing_lines(stderr, source_name, first_line):
    """The line numbers, from `first_line` on, of `source_name` that errors point at.

    An error inside a header that a macro of our line expanded into carries a
    note "in expansion of macro" that points back at our line, so the notes
    that follow an error count as well. Returns (lines, unexplained): the
    second is the first error that points at no such line, or None.
    """
    lines = set()
    unexplained = None
    base = os.path.basename(source_name)
    block_is_error, block_lines, block_text = False, set(), None

    def close_block():
        nonlocal unexplained
        if block_is_error:
            if block_lines:
                lines.update(block_lines)
            elif unexplained is None:
                unexplained = block_text

    for text in stderr.splitlines():
        diagnostic = _DIAGNOSTIC.match(text)
        if not diagnostic:
            continue
        kind = diagnostic.group(3)
        ours = os.path.basename(diagnostic.group(1)) == base and int(diagnostic.group(2)) >= first_line
        if kind in ("error", "warning"):
            close_block()
            block_is_error, block_lines, block_text = kind == "error", set(), text
        if ours:
            block_lines.add(int(diagnostic.group(2)))
    close_block()
    return lines, unexplained


# How many compiles evaluate() has run, for callers that report their cost.
compiles = 0


def compile_dropping_rejected(compiler, flags, output, prelude, entries, work_path, first_errors=None,
                              timeout=300):
    """Compiles `prelude` followed by `entries`, dropping the rejected ones until it compiles.

    `entries` maps a key to a piece of C (one or more lines, no final
    newline); `output` is the arguments that say what to make of the source
    (`["-S", "-o", "x.s"]`). Returns (rejected, stderr, rounds): the set of
    keys whose pieces were dropped, the final compile's diagnostics (its
    warnings) and how many compiles it took. Raises PreludeFailure when an
    error points at none of the entries.

    With `first_errors`, the first compile stops after that many errors, so
    that a prelude that does not compile costs little; the later ones, when
    the prelude is known to be good, report every error.
    """
    pending = dict(entries)
    rejected = set()
    source = work_path + ".c"
    first_line = prelude.count("\n") + 1
    for round_number in range(len(pending) + 1):
        owner = []  # the key of each line after the prelude
        with open(source, "w", encoding="latin-1") as out:
            out.write(prelude)
            for key, piece in pending.items():
                out.write(piece)
                out.write("\n")
                owner.extend([key] * (piece.count("\n") + 1))
        limit = [f"-fmax-errors={first_errors}"] if first_errors and round_number == 0 else ["-fmax-errors=0"]
        status, _, stderr = run([compiler, *flags, *limit, *output, source], timeout=timeout)
        if status == 0:
            return rejected, stderr, round_number + 1
        bad, unexplained = failing_lines(stderr, source, first_line)
        if unexplained is not None:
            raise PreludeFailure(f"{source}: {unexplained}")
        bad_keys = {owner[n - first_line] for n in bad if n - first_line < len(owner)}
        if not bad_keys:
            raise CompilerFailure(f"{compiler} failed on {source} with no line to drop:\n{stderr[-4000:]}")
        for key in bad_keys:
            del pending[key]
        rejected |= bad_keys
    raise CompilerFailure(f"{compiler} still fails on {source} with every line dropped")


def evaluate(compiler, flags, prelude, entries, work_path, first_errors=None, timeout=300):
    """Compiles `prelude` followed by `entries` to assembly, dropping rejected entries
    (compile_dropping_rejected).

    Returns (symbols, rejected, stderr): the data of every label in the final
    assembly (see read_data_symbols), the set of keys whose pieces were
    dropped, and the final compile's diagnostics (its warnings).
    """
    global compiles
    assembly = work_path + ".s"
    rejected, stderr, rounds = compile_dropping_rejected(compiler, flags, ["-S", "-o", assembly], prelude, entries,
                                                         work_path, first_errors, timeout)
    compiles += rounds
    with open(assembly, encoding="latin-1") as text:
        return read_data_symbols(text.read()), rejected, stderr


_LINE_MARKER = re.compile(r'^# \d+ "(.*)"')
_RECORDED_DEFINE = re.compile(r"^#define ([A-Za-z_$][\w$]*)(\(([^)]*)\))?(?: (.*))?$")
_RECORDED_UNDEF = re.compile(r"^#undef ([A-Za-z_$][\w$]*)")


def macro_record(preprocessed, start=None, known=None):
    """The macros that a unit leaves, from the compiler's record of it
    (`-E -dD`), which shows each #define and #undef as it is carried out,
    under the line markers of the file it stands in: name -> (function_like,
    parameters, body, file). `parameters` is the list as written between the
    parentheses, `file` the path of the file whose #define stands at the end
    ("<built-in>" and "<command-line>" for the compiler's own).

    `start` holds the macros that the file `known` defines, read before the
    rest (-imacros): its lines are not read again, and the rest of the record
    changes a copy of `start`."""
    macros = dict(start) if start else {}
    current = ""
    for line in preprocessed.splitlines():
        if not line.startswith("#"):
            continue
        marker = _LINE_MARKER.match(line)
        if marker:
            current = marker.group(1)
            continue
        if current == known:
            continue
        undef = _RECORDED_UNDEF.match(line)
        if undef:
            macros.pop(undef.group(1), None)
            continue
        match = _RECORDED_DEFINE.match(line)
        if match:
            function_like = match.group(2) is not None
            macros[match.group(1)] = (function_like, match.group(3) if function_like else "",
                                      (match.group(4) or "").strip(), current)
    return macros


def as_integer(data, signed=True):
    """The little-endian integer that `data` holds, or None."""
    if data is None:
        return None
    return int.from_bytes(data, "little", signed=signed)
