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
