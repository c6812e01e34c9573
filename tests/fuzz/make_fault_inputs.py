#!/usr/bin/env python3
"""Writes the seed inputs of the stock readers that once found faults, from the
small seeds beside them, so that they can be made again:

  dmf/fault_height_inf.dmf, _nan, _1e6   cut1.dmf with its middle node set to
                                         +inf, NaN and 1e6 mm
  mesh/fault_vertex_-1e308.stl, _1e9     pyramid.stl with its apex at Z -1e308
                                         (finite as a double, -inf as a float)
                                         and at Z 1e9
  mesh/fault_vertex_abc.stl              pyramid.stl with its apex no number
  dmf/fault_pitch_1e300.dmf              cut1.dmf with a pitch of 1e300 mm
  module_file/*.so                       plug-in module files whose headers lie
                                         beyond their size: a module of three
                                         segments cut in its second segment,
                                         after its headers and inside them; a
                                         header count whose size overflows; a
                                         32-bit module; the whole one

Run from anywhere: python3 tests/fuzz/make_fault_inputs.py
"""
import pathlib
import struct

corpus = pathlib.Path(__file__).resolve().parent / "corpus"

# The grid file: nx, ny at byte 112, float heights (unit 0.0 at byte 140) from
# byte 156, node (i, j) at 156 + 4 (j nx + i).
seed = (corpus / "dmf" / "cut1.dmf").read_bytes()
nx, ny = struct.unpack_from("<ii", seed, 112)
assert struct.unpack_from("<d", seed, 140)[0] == 0.0, "the seed must hold float heights"
middle = 156 + 4 * ((ny // 2) * nx + nx // 2)
for name, height in (("inf", float("inf")), ("nan", float("nan")), ("1e6", 1e6)):
    data = bytearray(seed)
    struct.pack_into("<f", data, middle, height)
    (corpus / "dmf" / f"fault_height_{name}.dmf").write_bytes(bytes(data))

text = (corpus / "mesh" / "pyramid.stl").read_text()
for name in ("-1e308", "1e9"):
    (corpus / "mesh" / f"fault_vertex_{name}.stl").write_text(text.replace("vertex 2 2 3", f"vertex 2 2 {name}"))
(corpus / "mesh" / "fault_vertex_abc.stl").write_text(text.replace("vertex 2 2 3", "vertex abc"))

# Both pitch copies (bytes 124 and 132).
data = bytearray(seed)
struct.pack_into("<dd", data, 124, 1e300, 1e300)
(corpus / "dmf" / "fault_pitch_1e300.dmf").write_bytes(bytes(data))

# A 64-bit shared object of this machine's kind (x86-64): the ELF header, three
# program headers (two loaded segments and the dynamic one), 4 KiB of segments,
# then two section headers at the end, as a linker lays them out.
def module(machine=62, elf_class=2, phnum=3, phentsize=56):
    body = 0x1000
    shoff = 64 + 3 * 56 + body
    header = b"\x7fELF" + bytes([elf_class, 1, 1, 0]) + bytes(8)
    header += struct.pack("<HHIQQQIHHHHHH", 3, machine, 1, 0, 64, shoff, 0, 64, phentsize, phnum, 64, 2, 1)
    load, dynamic = 1, 2
    phdrs = struct.pack("<IIQQQQQQ", load, 5, 0, 0, 0, 0x800, 0x800, 0x1000)
    phdrs += struct.pack("<IIQQQQQQ", load, 6, 0x800, 0x1800, 0x1800, 0x800, 0x900, 0x1000)
    phdrs += struct.pack("<IIQQQQQQ", dynamic, 6, 0xC00, 0x1C00, 0x1C00, 0x100, 0x100, 8)
    return header + phdrs + bytes(body) + bytes(2 * 64)

modules = corpus / "module_file"
modules.mkdir(exist_ok=True)
whole = module()
(modules / "whole.so").write_bytes(whole)
(modules / "fault_cut_in_segment.so").write_bytes(whole[:0xA00])
(modules / "fault_cut_after_headers.so").write_bytes(whole[:64 + 3 * 56])
(modules / "fault_cut_in_headers.so").write_bytes(whole[:100])
(modules / "fault_header_count_beyond_size.so").write_bytes(module(phnum=0xFFFF)[:0x200])
(modules / "fault_class_32.so").write_bytes(module(elf_class=1))
