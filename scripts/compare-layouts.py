"""Random structures and unions: C semantics' sizes, offsets and alignments
against i686-w64-mingw32-gcc's.

    compare-layouts.py [SEED [COUNT [CONVERTER]]]

Writes COUNT random records (basic and SDK types, arrays, nested and
anonymous records, bit-fields of every width including zero, #pragma pack in
its forms, pshpack1.h, packed and aligned attributes, DECLSPEC_ALIGN) with a
`#define` for each record's sizeof and TYPE_ALIGNMENT and each member's
FIELD_OFFSET, converts that text with `tavrin-convert --values=c`, compiles
it after windows.h, and compares. Prints each value that differs (a value
that cannot be evaluated is counted, not an error); exit status 1 if any
differs.
"""
import os, random, re, shutil, subprocess, sys, tempfile

rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
N = int(sys.argv[2]) if len(sys.argv) > 2 else 200
CONVERT = sys.argv[3] if len(sys.argv) > 3 else "build/native/cli/tavrin-convert"
WORK = tempfile.mkdtemp(prefix="tavrin-layouts-")
SCALARS = ["char", "unsigned char", "short", "int", "unsigned", "long long", "double", "float", "void *", "DWORD", "WORD", "BYTE", "ULONGLONG"]
BITS = [("char", 8), ("unsigned char", 8), ("short", 16), ("int", 32), ("unsigned int", 32), ("long long", 64), ("BYTE", 8), ("DWORD", 32)]
decls, defines = [], []
names = []  # (struct name, [member paths])

def member_list(depth, prefix):
    members, paths = [], []
    for i in range(rng.randint(1, 6)):
        name = f"{prefix}m{i}"
        r = rng.random()
        if r < 0.25:
            t, w = rng.choice(BITS)
            width = rng.choice([0, 1, 3, 5, 7, w // 2, w]) if rng.random() < 0.9 else 0
            if width == 0:
                members.append(f"{t} :0;")
            elif rng.random() < 0.2:
                members.append(f"{t} :{width};")
            else:
                members.append(f"{t} {name}:{width};")
            continue
        if r < 0.35 and depth < 3:
            kw = rng.choice(["struct", "union"])
            inner, ipaths = member_list(depth + 1, name + "_")
            if rng.random() < 0.4:  # anonymous
                members.append(f"{kw} {{ {' '.join(inner)} }};")
                paths += ipaths
            else:
                members.append(f"{kw} {{ {' '.join(inner)} }} {name};")
                paths.append(name)
                paths += [f"{name}.{p}" for p in ipaths]
            continue
        t = rng.choice(SCALARS)
        attr = ""
        if rng.random() < 0.1:
            attr = rng.choice([" __attribute__((packed))", " __attribute__((aligned(8)))", " __attribute__((aligned(2)))", " DECLSPEC_ALIGN(16)"])
        if rng.random() < 0.2:
            n = rng.randint(1, 4)
            members.append(f"{t} {name}[{n}]{attr};")
            paths.append(name)
            paths.append(f"{name}[{n-1}]")
        else:
            members.append(f"{t} {name}{attr};")
            paths.append(name)
    return members, paths

for k in range(N):
    pre = ""
    if rng.random() < 0.3:
        pre = rng.choice(["#pragma pack(1)\n", "#pragma pack(2)\n", "#pragma pack(push, 4)\n", "#include <pshpack1.h>\n", "#pragma pack(push, 8)\n"])
    members, paths = member_list(0, "")
    kw = "union" if rng.random() < 0.15 else "struct"
    sattr = rng.choice(["", "", "", " __attribute__((packed))", " __attribute__((aligned(16)))"])
    decls.append(f"{pre}{kw}{sattr} S{k} {{ {' '.join(members)} }};")
    if pre.startswith("#pragma pack(push"): decls.append("#pragma pack(pop)")
    elif pre.startswith("#include"): decls.append("#include <poppack.h>")
    elif pre: decls.append("#pragma pack()")
    defines.append((f"Z{k}", f"sizeof({kw} S{k})"))
    defines.append((f"A{k}", f"TYPE_ALIGNMENT({kw} S{k})"))
    for j, p in enumerate(paths):
        defines.append((f"O{k}_{j}", f"FIELD_OFFSET({kw} S{k}, {p})"))

header = "\n".join(decls) + "\n" + "\n".join(f"#define {n} {e}" for n, e in defines) + "\n"
open(os.path.join(WORK, "records.h"), "w").write(header)
out = subprocess.run([CONVERT, "--utf8", "--values=c", "--quiet", os.path.join(WORK, "records.h")], capture_output=True, text=True).stdout
ours = {}
for line in out.splitlines():
    m = re.match(r'\.常量 (\w+), "(-?\d+)"', line)
    if m: ours[m.group(1)] = int(m.group(2))
    else:
        m = re.match(r'\.常量 (\w+), , , (.*)', line)
        if m: ours[m.group(1)] = m.group(2)
c = "#include <windows.h>\n#include <stddef.h>\n" + header + "".join(f"const long long v_{n} = {n};\n" for n, _ in defines)
open(os.path.join(WORK, "records.c"), "w").write(c)
r = subprocess.run(["i686-w64-mingw32-gcc", "-w", "-S", "-o", "-", os.path.join(WORK, "records.c")], capture_output=True, text=True)
if r.returncode:
    print(r.stderr[:3000])
    sys.exit(2)
gcc = {}
lines = r.stdout.splitlines()
for i, l in enumerate(lines):
    m = re.match(r"_v_(\w+):$", l)
    if m:
        vals = []
        for l2 in lines[i+1:i+4]:
            parts = l2.split()
            if parts[0] == ".long": vals.append(int(parts[1]))
            elif parts[0] == ".space": vals += [0] * (int(parts[1]) // 4)
            else: break
        lo, hi = vals[0], vals[1]
        v = (hi << 32 | (lo & 0xffffffff))
        if v >= 1 << 63: v -= 1 << 64
        gcc[m.group(1)] = v
bad = 0; refused = 0
for n, e in defines:
    o = ours.get(n)
    if isinstance(o, int):
        if o != gcc[n]:
            bad += 1; print("WRONG", n, e, "ours", o, "gcc", gcc[n])
    else:
        refused += 1
print(f"{len(defines)} values, {bad} wrong, {refused} refused")
shutil.rmtree(WORK)
sys.exit(1 if bad else 0)
