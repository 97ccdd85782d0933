#!/usr/bin/python3
"""Makes a small groom from numpy arrays, writes it as an Alembic archive and reads it back.

    /usr/bin/python3 groom_from_numpy.py [FOLDER]    (default: a new temporary folder)
"""
import pathlib
import sys
import tempfile
from typing import Any

import numpy as np

import miravel_groom_io

# 100 strands of 8 points each, rooted on a 10 x 10 grid (centimetres, Z up) and leaning in x.
strands, points = 100, 8
grid = np.stack(np.meshgrid(np.arange(10.0), np.arange(10.0)), axis=-1).reshape(strands, 2)
height = np.linspace(0.0, 3.0, points)
positions = np.empty((strands, points, 3))
positions[:, :, 0] = grid[:, :1] + 0.2 * height**2
positions[:, :, 1] = grid[:, 1:]
positions[:, :, 2] = height

groom: dict[str, Any] = {
    "coordinates": "UE_ASSET_Z_UP_LEFT_HANDED_CM",
    "positions": positions.reshape(-1, 3),            # (N, 3) float64
    "counts": np.full(strands, points),               # points of each strand
    "point_attributes": {"groom_width": np.tile(np.linspace(0.05, 0.01, points), strands)},
    "strand_attributes": {
        "groom_id": np.arange(strands),
        "groom_root_uv": grid / 10.0,                 # one (u, v) pair per strand
    },
    "groom_attributes": {"groom_tool": ["groom_from_numpy.py"]},
}

folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else tempfile.mkdtemp())
archive = folder / "groom_from_numpy.abc"
try:
    miravel_groom_io.write(groom, archive)
    back = miravel_groom_io.read(archive)
except miravel_groom_io.Error as error:
    sys.exit(f"miravel_groom_io: {error}")

print(f"wrote {archive} ({archive.stat().st_size} bytes), {miravel_groom_io.banner}")
print(f"read back {back['strand_count']} strands, {back['point_count']} points, "
      f"positions {back['positions'].shape} {back['positions'].dtype}")
# The archive holds 32-bit floats: the positions come back rounded to them.
assert np.array_equal(back["positions"], groom["positions"].astype(np.float32))
assert np.array_equal(back["strand_attributes"]["groom_id"], groom["strand_attributes"]["groom_id"])
