#!/usr/bin/env python3
"""What a Windows program of ours writes to a file or a pipe (redirected output), for the tests
that compare it with a text: the console's OEM code page of a Russian Windows (866) with CR LF,
or, when a character is not in it, UTF-8 with a byte-order mark (and CR LF).

    console_text.py encode   UTF-8 text (LF or CR LF) on stdin -> those bytes on stdout
    console_text.py decode   those bytes on stdin -> the UTF-8 text with LF; fails on bytes that
                             are neither
"""
import sys

OEM = "cp866"
BOM = b"\xef\xbb\xbf"


def encode(text):
    lines = text.replace("\r\n", "\n").replace("\n", "\r\n")
    try:
        return lines.encode(OEM)
    except UnicodeEncodeError:
        return BOM + lines.encode("utf-8")


def decode(data):
    text = data[len(BOM):].decode("utf-8") if data.startswith(BOM) else data.decode(OEM)
    if "\n" in text.replace("\r\n", ""):
        raise ValueError("a line ends with LF alone")
    return text.replace("\r\n", "\n")


if __name__ == "__main__":
    data = sys.stdin.buffer.read()
    if sys.argv[1:] == ["encode"]:
        sys.stdout.buffer.write(encode(data.decode("utf-8")))
    elif sys.argv[1:] == ["decode"]:
        sys.stdout.buffer.write(decode(data).encode("utf-8"))
    else:
        sys.exit(__doc__)
