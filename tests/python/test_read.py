# `read` against the program's `read` output: json.loads of the program's text, with the
# numeric arrays as numpy arrays, and the program's message for an archive it refuses.
import json
import pathlib

import numpy as np
import pytest

import miravel_groom_io
from conftest import DATA, ERROR_PREFIX, escaped

IMPORT_ARCHIVES = sorted((DATA / "import").glob("*.abc"))
EXPORT_ARCHIVES = sorted((DATA / "export").glob("*.abc"))


def as_lists(value):
    """The groom with every numpy array as the list json.loads would give."""
    if isinstance(value, np.ndarray):
        return value.tolist()
    if isinstance(value, dict):
        return {key: as_lists(v) for key, v in value.items()}
    if isinstance(value, list):
        return [as_lists(v) for v in value]
    return value


def check_numeric_arrays(groom):
    positions, counts = groom["positions"], groom["counts"]
    assert positions.dtype == np.float64 and positions.ndim == 2 and positions.shape[1:] == (3,)
    assert counts.dtype == np.int64 and counts.ndim == 1
    for name in ("point_attributes", "strand_attributes", "groom_attributes"):
        for values in groom[name].values():
            if not isinstance(values, np.ndarray):
                continue
            first = values.ravel()[:1].tolist()
            assert values.dtype == (np.int64 if first and isinstance(first[0], int) else np.float64)


def check_unwritable_numbers_are_returned(archive):
    # The program cannot write a point that is not finite as JSON; the module writes no JSON
    # and gives the groom with the point as it is, in memory as from a file.
    for groom in (miravel_groom_io.read(archive), miravel_groom_io.read_bytes(pathlib.Path(archive).read_bytes())):
        check_numeric_arrays(groom)
        assert not np.isfinite(groom["positions"]).all()
        with pytest.raises(ValueError):
            json.dumps(as_lists(groom), allow_nan=False)


def check_against_expected(archive, expected_bytes):
    # The program writes the document's bytes; what is not UTF-8 there (encoded surrogates
    # among them) is read byte by byte, as os.fsdecode reads it.
    expected_text = expected_bytes.decode("utf-8", "surrogateescape")
    if expected_text == ERROR_PREFIX + "Failed writing JSON":
        check_unwritable_numbers_are_returned(archive)
        return
    if expected_text.startswith(ERROR_PREFIX):
        with pytest.raises(miravel_groom_io.Error) as raised:
            miravel_groom_io.read(archive)
        assert escaped(str(raised.value)) == expected_text[len(ERROR_PREFIX):]
        return
    groom = miravel_groom_io.read(archive)
    assert as_lists(groom) == json.loads(expected_text)
    # Floats stay floats and integers integers, as in json.loads.
    assert repr(as_lists(groom)) == repr(json.loads(expected_text))
    check_numeric_arrays(groom)


@pytest.mark.parametrize("archive", IMPORT_ARCHIVES, ids=lambda p: p.stem)
def test_import_fixtures_read_as_the_program_reads_them(archive):
    check_against_expected(archive, archive.with_suffix(".expected").read_bytes())


@pytest.mark.parametrize("archive", EXPORT_ARCHIVES, ids=lambda p: p.stem)
def test_export_fixtures_read_back_as_the_program_reads_them(archive):
    check_against_expected(str(archive), archive.with_suffix(".readback").read_bytes())


def test_a_read_groom_writes_back_to_the_same_groom(tmp_path):
    groom = miravel_groom_io.read(DATA / "export" / "kinds_point.abc")
    assert any(isinstance(v, np.ndarray) and v.ndim == 2 for v in groom["point_attributes"].values())
    miravel_groom_io.write(groom, tmp_path / "again.abc")
    assert as_lists(miravel_groom_io.read(tmp_path / "again.abc")) == as_lists(groom)


@pytest.mark.parametrize("path, message", [
    ("missing.abc", "Missing Alembic or file exceeds 1 GiB"),
    (".", "Missing Alembic or file exceeds 1 GiB"),
])
def test_missing_input_fails_with_the_programs_message(path, message, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(miravel_groom_io.Error) as raised:
        miravel_groom_io.read(path)
    assert str(raised.value) == message
