"""The processor a Windows program is built for, read from its PE header (the machine field of
the COFF header the "PE\\0\\0" signature leads to)."""
import struct

MACHINES = {0x14C: "x86", 0x8664: "x64"}


def machine(program):
    """"x86", "x64", or the machine number in hex, of a program's bytes."""
    if program[:2] != b"MZ":
        raise ValueError("not a Windows program")
    (header,) = struct.unpack_from("<I", program, 0x3C)
    if program[header:header + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    (number,) = struct.unpack_from("<H", program, header + 4)
    return MACHINES.get(number, hex(number))
