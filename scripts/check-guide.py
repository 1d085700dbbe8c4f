#!/usr/bin/env python3
"""Checks that the Chinese guide resources/使用说明.txt and the Chinese part
at the top of README.md (up to its first "---" line) say the same: the same
paragraphs, list items and example lines in the same order, once the
README's Markdown (headings, `code`, **bold**) and the guide's numbered
headings are set aside.

    check-guide.py [TREE]
"""
import os
import re
import sys


def blocks(text):
    """The text's paragraphs and lines of example, in order, in plain form."""
    result = []
    for paragraph in re.split(r"\n\s*\n", text.strip()):
        for line in paragraph.split("\n") if paragraph.startswith(("    ", "- ", "1")) else [paragraph]:
            line = re.sub(r"^(#+ |[一二三四五六七八九十]、)", "", line.rstrip())
            line = line.replace("`", "").replace("**", "")
            if line.strip():
                result.append(line if line.startswith("    ") else " ".join(line.split()))
    return result


def main():
    tree = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    with open(os.path.join(tree, "README.md"), encoding="utf-8") as f:
        readme = f.read().split("\n---\n", 1)[0]
    with open(os.path.join(tree, "resources", "使用说明.txt"), encoding="utf-8-sig") as f:
        guide = f.read().replace("\r\n", "\n")
    # Set aside: the README's title and its note for readers of the
    # repository; the guide's title with its underline.
    ours = blocks(readme)[2:]
    theirs = blocks(guide)[1:]
    if ours == theirs:
        print(f"check-guide: README's Chinese part and 使用说明.txt agree ({len(ours)} blocks)")
        return 0
    for index, (a, b) in enumerate(zip(ours, theirs)):
        if a != b:
            print(f"check-guide: block {index + 1} differs:\n  README: {a}\n  guide:  {b}", file=sys.stderr)
            return 1
    print(f"check-guide: README has {len(ours)} blocks, the guide {len(theirs)}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
