#!/usr/bin/env python3
"""Writes texts of definitions that use one another, for the cost of C
semantics (tavrin-convert --values=c): each kind grows with --count.

  make_chain.py forward 100000 > chain.h     #define ID_2 (ID_1 + 1), ID_1 first
  make_chain.py reverse 100000 > chain.h     the same lines, ID_N first
  make_chain.py plain 100000 > plain.h       #define ID_2 ID_1 + 1, without parentheses
  make_chain.py cycle 100000 > cycle.h       #define C_1 C_2 ... #define C_N C_1
  make_chain.py sumcycle 100000 > sums.h     #define C_1 (C_2 + 1) ... #define C_N (C_1 + 1)
  make_chain.py pair 1 > pair.h              #define A B / #define B A
  make_chain.py function 100000 > f.h        #define F2(x) F1(x)+1 ..., V F_N(1)
  make_chain.py nested 100000 > nested.h     #define F(x) x, V F(F(...F(1)...))
"""
import sys


def forward(count):
    yield "#define ID_1 1"
    for i in range(2, count + 1):
        yield "#define ID_%d (ID_%d + 1)" % (i, i - 1)


def reverse(count):
    lines = list(forward(count))
    lines.reverse()
    return lines


def plain(count):
    yield "#define ID_1 1"
    for i in range(2, count + 1):
        yield "#define ID_%d ID_%d + 1" % (i, i - 1)


def cycle(count):
    for i in range(1, count + 1):
        yield "#define C_%d C_%d" % (i, i % count + 1)


def sumcycle(count):
    for i in range(1, count + 1):
        yield "#define C_%d (C_%d + 1)" % (i, i % count + 1)


def pair(_count):
    yield "#define A B"
    yield "#define B A"


def function(count):
    yield "#define F1(x) (x)"
    for i in range(2, count + 1):
        yield "#define F%d(x) F%d(x)+1" % (i, i - 1)
    yield "#define V F%d(1)" % count


def nested(count):
    yield "#define F(x) x"
    yield "#define V " + "F(" * count + "1" + ")" * count


KINDS = {"forward": forward, "reverse": reverse, "plain": plain, "cycle": cycle, "sumcycle": sumcycle, "pair": pair,
         "function": function, "nested": nested}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in KINDS:
        sys.exit("usage: make_chain.py {%s} COUNT" % ",".join(KINDS))
    out = sys.stdout
    for line in KINDS[sys.argv[1]](int(sys.argv[2])):
        out.write(line + "\n")


if __name__ == "__main__":
    main()
