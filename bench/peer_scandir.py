#!/usr/bin/env python3
"""A peer for the benchmarks: the short script anyone would write for the
job. It lists one folder with os.scandir, and for each page (".htm" or
".html", any letter case, not hidden) reads its first 64 KiB, takes the
text of its first <title> element with a regular expression, and writes an
HTML list of the pages, sorted by name, to a file.

    peer_scandir.py FOLDER OUTPUT
"""
import os
import re
import sys

PAGE = re.compile(r"\.html?$", re.IGNORECASE)
TITLE = re.compile(rb"<title[^>]*>(.*?)</title", re.IGNORECASE | re.DOTALL)


def main(folder, output):
    items = []
    with os.scandir(folder) as entries:
        for entry in entries:
            if entry.name.startswith(".") or not PAGE.search(entry.name):
                continue
            if not entry.is_file():
                continue
            with open(entry.path, "rb") as page:
                head = page.read(65536)
            found = TITLE.search(head)
            items.append((entry.name, found.group(1).strip() if found else b""))
    items.sort()
    with open(output, "wb") as out:
        out.write(b"<html><body><ul>\n")
        for name, title in items:
            out.write(b'<li><a href="' + os.fsencode(name) + b'">' + title + b"</a></li>\n")
        out.write(b"</ul></body></html>\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: peer_scandir.py FOLDER OUTPUT")
    main(sys.argv[1], sys.argv[2])
