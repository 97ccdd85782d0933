# The module as a pipeline library uses it: round trips that keep what the program keeps,
# errors a program can act on, the in-memory and overwriting forms, numpy-first inputs, and
# what makes it safe to load beside other plugins and to use from process pools.
import array
import concurrent.futures
import inspect
import json
import pathlib
import pickle
import subprocess
import sys
import warnings

import numpy as np
import pytest

import miravel_groom_io
from conftest import DATA, run_program

COORDINATES = "UE_ASSET_Z_UP_LEFT_HANDED_CM"
ROUND_TRIP_ARCHIVES = sorted((DATA / "export").glob("*.abc")) + sorted((DATA / "import").glob("*.abc"))


def groom(**members):
    base = {"coordinates": COORDINATES, "positions": [[0, 0, 0], [0, 0, 1.5], [1, 0, 0], [1, 0, 2]],
            "counts": [2, 2]}
    base.update(members)
    return base


def program_archive(document, folder, name="program"):
    text = folder / f"{name}.json"
    text.write_bytes(document if isinstance(document, bytes) else json.dumps(document).encode())
    out = folder / f"{name}.abc"
    assert run_program("write", str(text), str(out)) is None
    return out


def program_read_then_write(archive, folder):
    """The archive the program writes back from its own read of `archive`, or None."""
    text = folder / "read.json"
    if run_program("read", str(archive), str(text)) is not None:
        return None
    out = folder / "again.abc"
    if run_program("write", str(text), str(out)) is not None:
        return None
    return out.read_bytes()


@pytest.fixture(scope="module")
def odd_archives(tmp_path_factory):
    """Archives whose carried strings are not UTF-8 and whose carried numbers drift through
    the reader's conversion of their text."""
    folder = tmp_path_factory.mktemp("odd")
    documents = {
        "latin1": b'{"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM","positions":[[0,0,0],[0,0,1]],"counts":[2],'
                  b'"name":"caf\xe9","groom_attributes":{"groom_tool":["caf\xe9 \xed\xb3\xa9"]}}',
        "drift": json.dumps(groom(numbers=[1e-23, -1.25e-300, 0.1, 5e-324, 123456789.12345679],
                                  strand_attributes={"groom_s": [1e-23, 2.5e-30]})).encode(),
        "shadowed": json.dumps(groom(point_attributes={"groom_x": [1e-23, 1, 2, 3]},
                                     strand_attributes={"groom_x": [1e-23, 3.3e-301]})).encode(),
    }
    return [program_archive(text, folder, name) for name, text in documents.items()]


def test_a_read_groom_written_back_gives_the_programs_read_then_write(odd_archives, tmp_path):
    for archive in ROUND_TRIP_ARCHIVES + odd_archives:
        expected = program_read_then_write(archive, tmp_path)
        if expected is None:
            continue
        out = tmp_path / "module.abc"
        out.unlink(missing_ok=True)
        miravel_groom_io.write(miravel_groom_io.read(archive), out)
        assert out.read_bytes() == expected, archive.name


def test_errors_name_their_member_and_their_file_system_condition(tmp_path):
    cases = [
        (groom(positions=[[0, 0], [0, 0, 1], [1, 0, 0], [1, 0, 2]]), "positions"),
        (groom(counts=[1, 3]), "counts"),
        (groom(point_attributes={"groom_width": [1, 2]}), "groom_width"),
        (groom(strand_attributes={"groom_v": [[1, 2], [1, 2, 3]]}), "groom_v"),
        (groom(strand_count=3), "strand_count"),
        ([], None),
    ]
    for value, member in cases:
        with pytest.raises(miravel_groom_io.Error) as raised:
            miravel_groom_io.write(value, tmp_path / "out.abc")
        assert raised.value.member == member, str(raised.value)

    taken = tmp_path / "taken.abc"
    taken.write_bytes(b"mine")
    with pytest.raises(FileExistsError) as raised:
        miravel_groom_io.write(groom(), taken)
    assert isinstance(raised.value, miravel_groom_io.Error)
    assert str(raised.value) == "Destination exists; choose a new filename"
    with pytest.raises(FileNotFoundError) as raised:
        miravel_groom_io.read(tmp_path / "missing.abc")
    assert isinstance(raised.value, miravel_groom_io.Error)
    assert str(raised.value) == "Missing Alembic or file exceeds 1 GiB"
    with pytest.raises(miravel_groom_io.Error) as raised:
        miravel_groom_io.read(tmp_path)  # a folder is no input, but nothing is missing
    assert not isinstance(raised.value, OSError)


@pytest.mark.skipif(sys.platform != "linux" or __import__("os").geteuid() == 0,
                    reason="root is refused no permission")
def test_a_refused_permission_is_a_permission_error(tmp_path):
    unreadable = tmp_path / "unreadable.abc"
    unreadable.write_bytes(b"x")
    unreadable.chmod(0)
    with pytest.raises(PermissionError) as raised:
        miravel_groom_io.read(unreadable)
    assert str(raised.value) == "Cannot open Alembic input"


def test_errors_survive_pickling():
    error = miravel_groom_io.Error("Attribute length differs from its domain", "groom_width")
    copy = pickle.loads(pickle.dumps(error))
    assert (type(copy), str(copy), copy.member) == (type(error), str(error), "groom_width")


def test_overwrite_replaces_a_file_but_never_a_folder(tmp_path):
    out = tmp_path / "out.abc"
    out.write_bytes(b"old")
    miravel_groom_io.write(groom(), out, overwrite=True)
    assert out.read_bytes() == miravel_groom_io.write_bytes(groom())
    folder = tmp_path / "folder.abc"
    folder.mkdir()
    with pytest.raises(FileExistsError):
        miravel_groom_io.write(groom(), folder, overwrite=True)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["folder.abc", "out.abc"]


def test_in_memory_forms_match_the_files(tmp_path):
    archive = program_archive(groom(strand_attributes={"groom_id": [1, 2]}), tmp_path)
    assert miravel_groom_io.write_bytes(groom(strand_attributes={"groom_id": [1, 2]})) == archive.read_bytes()
    from_file = miravel_groom_io.read(archive)
    for data in (archive.read_bytes(), bytearray(archive.read_bytes()), memoryview(archive.read_bytes())):
        from_memory = miravel_groom_io.read_bytes(data)
        assert json.dumps(from_memory, default=np.ndarray.tolist) == json.dumps(from_file, default=np.ndarray.tolist)
    with pytest.raises(miravel_groom_io.Error):
        miravel_groom_io.read_bytes(b"not an archive")


def test_a_groom_read_without_bookkeeping_can_be_edited_and_written_back(tmp_path):
    archive = program_archive(groom(strand_attributes={"groom_id": [7, 8]}), tmp_path)
    with pytest.raises(miravel_groom_io.Error, match="Declared strand count differs"):
        edited = miravel_groom_io.read(archive)
        edited["positions"], edited["counts"] = edited["positions"][:2], edited["counts"][:1]
        edited["strand_attributes"]["groom_id"] = edited["strand_attributes"]["groom_id"][:1]
        miravel_groom_io.write(edited, tmp_path / "edited.abc")
    edited = miravel_groom_io.read(archive, bookkeeping=False)
    assert not {"format", "version", "strand_count", "point_count"} & set(edited)
    edited["positions"], edited["counts"] = edited["positions"][:2], edited["counts"][:1]
    edited["strand_attributes"]["groom_id"] = edited["strand_attributes"]["groom_id"][:1]
    miravel_groom_io.write(edited, tmp_path / "edited.abc")
    assert miravel_groom_io.read(tmp_path / "edited.abc")["strand_count"] == 1


def test_numpy_first_inputs_give_the_archive_of_the_plain_groom(tmp_path):
    plain = groom(strand_attributes={"groom_id": [10, 11], "groom_w": [0.5, 1.5]}, note=3)
    expected = miravel_groom_io.write_bytes(plain)
    rows = np.array(plain["positions"], dtype=np.float64)
    variants = [
        dict(plain, note=np.int64(3), strand_attributes={"groom_id": [np.int32(10), np.uint8(11)],
                                                         "groom_w": [np.float32(0.5), np.float64(1.5)]}),
        dict(plain, counts=array.array("q", [2, 2]), positions=memoryview(rows)),
        {k: v for k, v in dict(plain, positions=rows.reshape(2, 2, 3)).items() if k != "counts"},
        dict(plain, positions=rows.reshape(2, 2, 3)),
    ]
    for variant in variants:
        assert miravel_groom_io.write_bytes(variant) == expected
    with pytest.raises(miravel_groom_io.Error) as raised:
        miravel_groom_io.write_bytes(dict(plain, positions=rows.reshape(2, 2, 3), counts=[1, 3]))
    assert raised.value.member == "counts"


def test_a_masked_array_is_refused_as_json_dumps_refuses_it():
    masked = np.ma.masked_array([[0.0, 0, 0], [0, 0, 1]], mask=[[0, 0, 0], [0, 0, 1]])
    with pytest.raises(TypeError, match="MaskedArray is not JSON serializable"):
        miravel_groom_io.write_bytes(groom(positions=masked, counts=[2]))


def test_a_misspelled_collection_is_carried_with_a_warning():
    with pytest.warns(UserWarning, match="strands_attributes"):
        archive = miravel_groom_io.write_bytes(groom(strands_attributes={"groom_id": [1, 2]}))
    assert "strands_attributes" in miravel_groom_io.read_bytes(archive)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        miravel_groom_io.write_bytes(groom(strand_attributes={"groom_id": [1, 2]}))


def test_the_functions_go_to_process_pools_and_keep_wrong_calls_short(tmp_path):
    paths = [program_archive(groom(strand_attributes={"groom_id": [i, i]}), tmp_path, f"g{i}") for i in range(3)]
    with concurrent.futures.ProcessPoolExecutor(2) as pool:
        results = list(pool.map(miravel_groom_io.read, paths))
    assert [r["strand_attributes"]["groom_id"].tolist() for r in results] == [[0, 0], [1, 1], [2, 2]]
    huge = groom(positions=[[0.0, 0.0, float(i)] for i in range(200_000)], counts=[200_000])
    with pytest.raises(TypeError) as raised:
        miravel_groom_io.write(huge)
    assert len(str(raised.value)) < 200


def test_the_api_describes_itself():
    assert set(miravel_groom_io.__all__) == {"Error", "write", "write_bytes", "read", "read_bytes", "banner",
                                             "__version__"}
    assert list(inspect.signature(miravel_groom_io.write).parameters) == ["groom", "path", "overwrite"]
    assert inspect.signature(miravel_groom_io.read).parameters["bookkeeping"].default is True
    for name in ("Error", "write", "write_bytes", "read", "read_bytes"):
        assert getattr(miravel_groom_io, name).__doc__
    package = pathlib.Path(miravel_groom_io.__file__).parent
    assert (package / "py.typed").is_file() and (package / "_native.pyi").is_file()


def test_the_extension_exports_only_its_entry():
    native = pathlib.Path(miravel_groom_io._native.__file__)
    symbols = subprocess.run(["nm", "-D", "--defined-only", str(native)], capture_output=True, text=True, check=True)
    assert [line.split()[-1] for line in symbols.stdout.splitlines()] == ["PyInit__native"]


def test_a_sub_interpreter_is_refused_instead_of_hanging():
    script = ("import _xxsubinterpreters as si\n"
              "i = si.create()\n"
              "try:\n"
              "    si.run_string(i, 'import miravel_groom_io')\n"
              "except Exception as error:\n"
              "    print(type(error).__name__, error)\n")
    # The timeout only bounds a failure: a refusal returns at once.
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=300)
    assert "ImportError" in result.stdout and "sub-interpreter" in result.stdout, result.stdout + result.stderr
