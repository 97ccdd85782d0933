# Floats reach the archive as the program makes them of json.dumps's text: repr's shortest
# digits, read by the program's JSON reader, which is inexact for some of them. A table of
# values at the layouts' edges and of random ones, as Python floats and in numpy arrays,
# against the program fed json.dumps's text.
import json
import math
import os
import random
import struct
import subprocess

import numpy as np
import pytest

import miravel_groom_io
from conftest import escaped, run_program

COORDINATES = "UE_ASSET_Z_UP_LEFT_HANDED_CM"

EDGES = [
    -374.51755, -272.52616882324213,  # stored differently through the writer's own digits
    0.0, -0.0, 5e-324, 2.2250738585072014e-308, 1e-300, 1e-23, 1e-22, 1e-5, 1.2345e-5, 0.0001, 0.00012345678901234568,
    0.1, 1 / 3, 123456789.12345679, 999999999999999.9, 1e15, 1e16, 1e22, 1e23, 2.0**53 - 1, 2.0**53, 2.0**53 + 2,
    9007199254740991.0, 1234567890123456.8, 9999999999999998.0, 1e300, 1.7976931348623157e300,
]


def random_floats(count, seed):
    rng = random.Random(seed)
    values = []
    while len(values) < count:
        kind = len(values) % 3
        if kind == 0:  # 17 significant digits, the digits the reader reads inexactly
            values.append(float(f"{rng.uniform(-2000, 2000):.16e}"))
        elif kind == 1:  # any finite double
            value = struct.unpack("<d", struct.pack("<Q", rng.getrandbits(64)))[0]
            if np.isfinite(value) and abs(value) < 1e300:
                values.append(value)
        else:  # near a float32 midpoint, where a unit in the last place decides the rounding
            single = np.float32(rng.uniform(-1000, 1000))
            values.append(float((np.float64(single) + np.float64(np.nextafter(single, np.float32(np.inf)))) / 2)
                          + rng.choice([-1, 0, 1]) * 2.0**-40)
    return values


def program_archive(groom, folder):
    text = folder / "groom.json"
    text.write_text(json.dumps(groom, default=np.ndarray.tolist))
    out = folder / "program.abc"
    assert run_program("write", str(text), str(out)) is None
    return out.read_bytes()


@pytest.mark.parametrize("seed", [1, 2, 3])
def test_floats_are_stored_as_the_program_stores_json_dumps_text(seed, tmp_path):
    table = EDGES + [-x for x in EDGES] + random_floats(3000, seed)
    positions = [x for x in table if abs(x) < 1e5]
    positions = np.array(positions[:len(positions) // 3 * 3]).reshape(-1, 3)
    groom = {
        "coordinates": COORDINATES, "positions": positions, "counts": [len(positions)],
        "scale": -374.51755, "carried": table, "nested": {"table": np.array(table)},
        "point_attributes": {"groom_width": np.abs(positions[:, 0]), "groom_uv": positions[:, :2]},
        "strand_attributes": {"groom_s": np.array(table[:1])},
    }
    expected = program_archive(groom, tmp_path)
    assert miravel_groom_io.write_bytes(groom) == expected
    as_lists = json.loads(json.dumps(groom, default=np.ndarray.tolist))
    assert miravel_groom_io.write_bytes(as_lists) == expected


def double_bits_table(count, seed):
    """Doubles of every kind as 64-bit patterns: random bits, uniform values, short decimals
    at every exponent, powers of two a unit either side, subnormals, and the edges above."""
    rng = random.Random(seed)
    table = [struct.unpack("<Q", struct.pack("<d", x))[0] for x in EDGES]
    while len(table) < count:
        kind = len(table) % 4
        if kind == 0:
            bits = rng.getrandbits(64)
        elif kind == 1:
            bits = struct.unpack("<Q", struct.pack("<d", rng.uniform(-1e4, 1e4)))[0]
        elif kind == 2:
            decimal = float(f"{rng.uniform(-1, 1):.{rng.randint(1, 17)}f}e{rng.randint(-320, 308)}")
            bits = struct.unpack("<Q", struct.pack("<d", decimal))[0]
        else:
            bits = struct.unpack("<Q", struct.pack("<d", math.ldexp(1.0, rng.randint(-1074, 1023))))[0]
            bits = (bits + rng.choice([-1, 0, 1])) % 2**64
        if math.isfinite(struct.unpack("<d", struct.pack("<Q", bits))[0]):
            table.append(bits)
    return table


@pytest.mark.skipif("MIRAVEL_REPR_TEXT_TOOL" not in os.environ, reason="runs under ctest, which builds the tool")
def test_the_text_the_module_reads_is_reprs(tmp_path):
    table = double_bits_table(300_000, 7)
    result = subprocess.run([os.environ["MIRAVEL_REPR_TEXT_TOOL"]], input="".join(f"{b:x}\n" for b in table),
                            capture_output=True, text=True, check=True)
    texts = result.stdout.splitlines()
    expected = [repr(struct.unpack("<d", struct.pack("<Q", b))[0]) for b in table]
    differing = [(e, t) for e, t in zip(expected, texts) if e != t]
    assert len(texts) == len(table) and not differing, differing[:5]


# Doubles a few units in the last place from a rule's edge: an integer (the integral test of
# an int32 attribute), the magnitude bound 1,000,000, a float32 midpoint; 17 digits, so that
# the reader's value may differ from the double itself. In a float64 column as position and as
# an int32 attribute, the archive or message must be the program's.
NEAR_EDGES = [
    1.9999999999999998, 2.0000000000000004, 2.9999999999999996, 0.49999999999999994, 4503599627370495.5,
    999999.9999999999, 1000000.0000000001, 1000000.0000000002,
    float((np.float64(np.float32(0.1)) + np.float64(np.nextafter(np.float32(0.1), np.float32(1)))) / 2),
    16777217.000000004, 0.0,
]


@pytest.mark.parametrize("value", NEAR_EDGES + [-x for x in NEAR_EDGES])
def test_numbers_near_a_rules_edge_fare_as_in_the_program(value, tmp_path):
    grooms = [
        {"coordinates": COORDINATES, "positions": np.array([[value, 0.0, 0.0], [0.0, 0.0, 1.0]]), "counts": [2]},
        {"coordinates": COORDINATES, "positions": [[0, 0, 0], [0, 0, 1]], "counts": [2],
         "strand_attributes": {"groom_id": np.array([value])}},
    ]
    for groom in grooms:
        text = tmp_path / "groom.json"
        text.write_text(json.dumps(groom, default=np.ndarray.tolist))
        out = tmp_path / "program.abc"
        out.unlink(missing_ok=True)
        message = run_program("write", str(text), str(out))
        if message is None:
            assert miravel_groom_io.write_bytes(groom) == out.read_bytes()
        else:
            with pytest.raises(miravel_groom_io.Error) as raised:
                miravel_groom_io.write_bytes(groom)
            assert escaped(str(raised.value)) == message


def steps_around(value, steps):
    """The doubles up to `steps` units in the last place either side of `value`."""
    below, above, values = value, value, [value]
    for _ in range(steps):
        below, above = np.nextafter(below, -np.inf), np.nextafter(above, np.inf)
        values += [float(below), float(above)]
    return values


def float32_midpoint(value):
    single = np.float32(value)
    return float((np.float64(single) + np.float64(np.nextafter(single, np.float32(np.inf)))) / 2)


# Doubles a few units from each rule's edge at several magnitudes (float32 midpoints,
# integers, the magnitude bound from below, the magnitude under which every number takes the
# exact test), and the table's negatives.
EDGE_TABLE = [sign * x for edge in [float32_midpoint(m) for m in (1e-3, 0.1, 3.7, 1000.3, 65536.7, 3e5)] +
              [1.0, 3.0, 1024.0, 2.0**40 + 1, 2.0**-100, 1e6]
              for x in steps_around(edge, 12) if abs(x) <= 1e6 for sign in (1, -1)]


def layouts(values):
    """The values as three-column float64 arrays: contiguous, unaligned, in Fortran order and
    as a strided view."""
    table = np.array(values[:len(values) // 3 * 3]).reshape(-1, 3)
    unaligned = np.frombuffer(b"\0" + table.tobytes(), dtype=np.float64, offset=1).reshape(-1, 3)
    strided = np.zeros((len(table), 6))
    strided[:, ::2] = table
    return {"contiguous": table, "unaligned": unaligned, "fortran": np.asfortranarray(table),
            "strided": strided[:, ::2]}


# The module screens contiguous runs of doubles otherwise than single ones: each layout of the
# table, as positions and as a point attribute, must give the program's archive.
@pytest.mark.parametrize("layout", ["contiguous", "unaligned", "fortran", "strided"])
def test_numbers_near_every_edge_fare_as_in_the_program_in_any_layout(layout, tmp_path):
    table = layouts(EDGE_TABLE)[layout]
    groom = {"coordinates": COORDINATES, "positions": table, "counts": [len(table)],
             "point_attributes": {"groom_width": np.abs(table[:, 0]), "groom_edge": table}}
    assert miravel_groom_io.write_bytes(groom) == program_archive(groom, tmp_path)
