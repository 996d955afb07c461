#!/usr/bin/env python3
"""Prints the hash source that the header's content security policy needs
for the header's own <style> block: 'sha256-...'. Run it after every edit
of that block and put the result into the policy's style-src.

The hash covers the exact text between <style> and </style>, with line ends
as a browser reads them (CR LF and CR become LF), in UTF-8.
"""
import base64
import hashlib
import re
import sys

path = sys.argv[1] if len(sys.argv) > 1 else "data/header.hc"
with open(path, "rb") as f:
    text = f.read().replace(b"\r\n", b"\n").replace(b"\r", b"\n")
blocks = re.findall(rb"<style>(.*?)</style>", text, re.S)
if len(blocks) != 1:
    sys.exit(f"{path}: expected one <style> block, found {len(blocks)}")
print("'sha256-" + base64.b64encode(hashlib.sha256(blocks[0]).digest()).decode() + "'")
