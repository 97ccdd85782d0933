# `write` against the program: the same archive bytes for the same document, the same
# message for a refused one, and nothing left behind after a failure.
import json
import math
import pathlib
import sys

import numpy as np
import pytest

import miravel_groom_io
from conftest import DATA, escaped, load_unique, run_program

EXPORT_DOCUMENTS = sorted((DATA / "export").glob("*.json"))


def program_archive(text_path, folder):
    out = folder / "program.abc"
    assert run_program("write", str(text_path), str(out)) is None
    return out.read_bytes()


def as_numpy(values, mixed):
    """The values as a numpy array when they are all numbers (also inside equal-length tuples)
    that it holds exactly: int64 for ints alone, float64 for floats alone, and with `mixed`
    float64 for ints and floats together."""
    rows = values and isinstance(values[0], list)
    if rows and len({len(row) if isinstance(row, list) else -1 for row in values}) != 1:
        return values
    flat = [v for row in values for v in row] if rows else values
    kinds = {type(v) for v in flat}
    if kinds == {int} and all(-2**63 <= v < 2**63 for v in flat):
        return np.array(values, dtype=np.int64)
    if kinds == {float} or (mixed and kinds == {int, float} and all(float(v) == v for v in flat)):
        return np.array(values, dtype=np.float64)
    return values


def with_numpy_arrays(groom):
    """The groom with positions, counts and the attributes of numbers as numpy arrays, and the
    number of arrays made. A name in both the point and the strand collection is carried as
    JSON text in the archive, so its ints must stay ints there."""
    groom = dict(groom)
    arrays = 0
    for name in ("positions", "counts"):
        if isinstance(groom.get(name), list):
            groom[name] = as_numpy(groom[name], mixed=True)
            arrays += isinstance(groom[name], np.ndarray)
    collections = ("point_attributes", "strand_attributes", "groom_attributes")
    shadowed = set(groom.get("point_attributes", {})) & set(groom.get("strand_attributes", {}))
    for name in collections:
        if isinstance(groom.get(name), dict):
            groom[name] = {key: as_numpy(v, key not in shadowed) if isinstance(v, list) else v
                           for key, v in groom[name].items()}
            arrays += sum(isinstance(v, np.ndarray) for v in groom[name].values())
    return groom, arrays


@pytest.mark.parametrize("path", EXPORT_DOCUMENTS, ids=lambda p: p.stem)
def test_export_documents_give_the_programs_archive(path, folder):
    groom = load_unique(path)
    if groom is None:
        pytest.skip("the document repeats a member name")
    expected = program_archive(path, folder)
    miravel_groom_io.write(groom, folder / "lists.abc")
    assert (folder / "lists.abc").read_bytes() == expected
    numpy_groom, arrays = with_numpy_arrays(groom)
    assert arrays > 0
    miravel_groom_io.write(numpy_groom, str(folder / "numpy.abc"))
    assert (folder / "numpy.abc").read_bytes() == expected


@pytest.mark.parametrize("path", EXPORT_DOCUMENTS, ids=lambda p: p.stem)
def test_document_bytes_are_the_programs_read_of_the_archive(path, folder):
    groom = load_unique(path)
    if groom is None:
        pytest.skip("the document repeats a member name")
    program_archive(path, folder)
    assert run_program("read", str(folder / "program.abc"), str(folder / "program.json")) is None
    expected = (folder / "program.json").read_bytes()
    assert miravel_groom_io.document_bytes(groom) == expected
    assert miravel_groom_io.document_bytes(with_numpy_arrays(groom)[0]) == expected


def minimal(**members):
    groom = {"positions": [[0, 0, 0], [0, 0, 1.5]], "counts": [2], "coordinates": "UE_ASSET_Z_UP_LEFT_HANDED_CM"}
    groom.update(members)
    return groom


def as_text(groom):
    """json.dumps of a groom whose numpy arrays are given as lists."""
    limit = sys.getrecursionlimit()
    sys.setrecursionlimit(limit + 2 * 1000)  # json.dumps descends one call per level
    try:
        return json.dumps(groom, default=lambda array: array.tolist())
    finally:
        sys.setrecursionlimit(limit)


def deeply_nested(levels):
    value = []
    for _ in range(levels - 2):
        value = [value]
    return value


# Documents the program refuses; each must fail in `write` with the program's message for
# json.dumps of it. Numpy arrays stand for the lists they hold.
REFUSED = {
    "missing positions": {"counts": [2], "coordinates": "UE_ASSET_Z_UP_LEFT_HANDED_CM"},
    "counts do not add up": minimal(counts=[3]),
    "unspecified coordinates": minimal(coordinates="ALEMBIC_FILE_SPACE_UNSPECIFIED"),
    "attribute name without prefix": minimal(point_attributes={"width": [1, 2]}),
    "coordinate as a string": minimal(positions=[[0, 0, "0"], [0, 0, 1]]),
    "fractional count": minimal(counts=[2.5]),
    "count beyond 64 bits": minimal(counts=[2**64]),
    "count beyond the double conversion": minimal(counts=[10**400]),
    "numpy positions of two columns": minimal(positions=np.zeros((2, 2))),
    "numpy attribute of a wrong length": minimal(point_attributes={"groom_width": np.ones(3, np.float32)}),
    "numpy implausible coordinate": minimal(positions=np.array([[0, 0, 0], [0, 0, 2e6]])),
    "mixed string attribute": minimal(point_attributes={"groom_label": ["a", 1]}),
    "numpy booleans as numbers": minimal(point_attributes={"groom_width": np.array([True, False])}),
    "root is a list": [minimal()],
    "nan coordinate": minimal(positions=[[0, 0, math.nan], [0, 0, 1]]),
    "numpy infinite coordinate": minimal(positions=np.array([[0, 0, 0], [0, 0, np.inf]])),
    "numpy nan in a shadowed attribute": minimal(point_attributes={"groom_x": [1, 2]},
                                                 strand_attributes={"groom_x": np.array([np.nan])}),
    "numpy empty counts": minimal(counts=np.array([], np.int64)),
    "numpy fractional count": minimal(counts=np.array([2.5])),
    "numpy boolean count": minimal(counts=np.array([True])),
    "numpy positions of one dimension": minimal(positions=np.zeros(2)),
    "numpy positions of three dimensions": minimal(positions=np.zeros((2, 3, 1))),
    "numpy attribute of one column": minimal(point_attributes={"groom_x": np.ones((2, 1))}),
    "numpy attribute of four columns": minimal(point_attributes={"groom_x": np.ones((2, 4))}),
    "numpy attribute of three dimensions": minimal(point_attributes={"groom_x": np.ones((2, 3, 1))}),
    "numpy negative width": minimal(point_attributes={"groom_width": np.array([1.0, -1.0])}),
    "numpy guide of two": minimal(strand_attributes={"groom_guide": np.array([2], np.uint8)}),
    "numpy curve type": minimal(strand_attributes={"curve_type": np.array([1])}),
    "numpy guides beyond 32 bits": minimal(strand_attributes={"groom_closest_guides": np.array([[0, 1, 2**40]])}),
    "infinite unknown member": minimal(note=-math.inf),
    "lone high surrogate": minimal(note="\ud800 alone"),
    "nesting beyond the reader's limit": minimal(note=deeply_nested(1001)),
}


@pytest.mark.parametrize("groom", REFUSED.values(), ids=REFUSED.keys())
def test_refused_documents_fail_with_the_programs_message(groom, folder):
    text = folder / "groom.json"
    text.write_text(as_text(groom))
    expected = run_program("write", str(text), str(folder / "program.abc"))
    assert expected is not None
    with pytest.raises(miravel_groom_io.Error) as raised:
        miravel_groom_io.write(groom, folder / "module.abc")
    assert escaped(str(raised.value)) == expected
    assert list(folder.iterdir()) == [text]  # no archive, no staged file
    with pytest.raises(miravel_groom_io.Error) as raised:
        miravel_groom_io.document_bytes(groom)
    assert escaped(str(raised.value)) == expected


def test_accepted_edge_documents_match_the_program(folder):
    accepted = [
        minimal(note=deeply_nested(1000)),  # exactly at the nesting limit
        minimal(note="lone \udc00 low, pair \ud83d\ude00, nul \0"),
        minimal(note={1: "int key", 2.5: "float key", None: "null key", True: "bool key"}),
        minimal(note=(1, 2**63, -2**63, 2**70, -0.0), positions=((0, 0, 0), (0, 0, 1))),
        minimal(counts=np.array([2], np.uint8), positions=np.array([[0, 0, 0], [0, 0, 1]], np.int16)),
        minimal(positions=np.array([[0, 0, 0], [0, 0, 0.1]], np.float32)),
        minimal(positions=np.asfortranarray(np.arange(6.0).reshape(2, 3))),
        minimal(positions=np.arange(12.0).reshape(2, 6)[:, ::2]),  # strided view
        minimal(positions=np.array([[0, 0, 0], [0, 0, 1]], ">f8")),  # big-endian
        minimal(counts=np.array([2.0]), point_attributes={"groom_width": np.array([1, 2], np.uint64)}),
        minimal(strand_attributes={"groom_root_uv": np.array([[0.25, 0.5]], np.float32),
                                   "groom_closest_guides": np.array([[0, 1, 2]], np.int8),
                                   "groom_guide": np.array([1], np.uint64)}),
        # one name in both curve collections: the strand values are carried as JSON text
        minimal(point_attributes={"groom_x": np.array([1.5, 2])},
                strand_attributes={"groom_x": np.array([[7, 8]], np.int32)}),
        minimal(groom_attributes={"groom_tool": ["t"], "groom_version_major": np.array([3], np.int16)}),
    ]
    for index, groom in enumerate(accepted):
        text = folder / f"{index}.json"
        text.write_text(as_text(groom))
        expected = folder / f"{index}.program.abc"
        assert run_program("write", str(text), str(expected)) is None, index
        miravel_groom_io.write(groom, folder / f"{index}.module.abc")
        assert (folder / f"{index}.module.abc").read_bytes() == expected.read_bytes(), index


@pytest.mark.parametrize("value, error", [
    ({1, 2}, TypeError),
    (np.array(["a", "b"]), TypeError),
    (np.array(1.0), TypeError),
    (np.array([1 + 2j]), TypeError),
    (b"bytes", TypeError),
], ids=["set", "string array", "zero-dimensional array", "complex array", "bytes"])
def test_values_without_a_json_form_raise_what_json_dumps_raises(value, error, folder):
    groom = minimal(note=value)
    with pytest.raises(error):
        json.dumps(groom)
    with pytest.raises(error):
        miravel_groom_io.write(groom, folder / "out.abc")
    assert list(folder.iterdir()) == []


def test_unusual_keys_and_cycles_raise_what_json_dumps_raises(folder):
    with pytest.raises(TypeError, match="keys must be str, int, float, bool or None, not tuple"):
        miravel_groom_io.write(minimal(note={(1, 2): 0}), folder / "out.abc")
    cycle = []
    cycle.append(cycle)
    with pytest.raises(ValueError, match="Circular reference detected"):
        miravel_groom_io.write(minimal(note=cycle), folder / "out.abc")


def test_a_type_error_comes_before_the_destination_test(folder):
    taken = folder / "taken.abc"
    taken.write_bytes(b"")
    with pytest.raises(TypeError):
        miravel_groom_io.write(minimal(note={1, 2}), taken)
    with pytest.raises(miravel_groom_io.Error, match="^Destination exists; choose a new filename$"):
        miravel_groom_io.write(minimal(counts=[3]), taken)
    assert taken.read_bytes() == b""


def test_paths_are_taken_as_the_program_takes_its_arguments(folder, monkeypatch):
    monkeypatch.chdir(folder)
    miravel_groom_io.write(minimal(), "relative.abc")
    miravel_groom_io.write(minimal(), b"bytes.abc")
    miravel_groom_io.write(minimal(), pathlib.Path("sub/../pathlib.abc"))
    assert sorted(p.name for p in folder.iterdir()) == ["bytes.abc", "pathlib.abc", "relative.abc"]
    with pytest.raises(miravel_groom_io.Error, match="^Destination directory does not exist$"):
        miravel_groom_io.write(minimal(), folder / "missing" / "out.abc")
    with pytest.raises(ValueError, match="embedded null byte"):
        miravel_groom_io.write(minimal(), "out\0.abc")
    with pytest.raises(TypeError):
        miravel_groom_io.write(minimal(), 3)
