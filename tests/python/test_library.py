# The module as a pipeline library uses it: round trips that keep what the program keeps,
# errors a program can act on, the in-memory and overwriting forms, numpy-first inputs, and
# what makes it safe to load beside other plugins and to use from process pools.
import array
import concurrent.futures
import errno
import inspect
import json
import os
import pathlib
import pickle
import shutil
import subprocess
import sys
import tempfile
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
    text = folder / f"{archive.name}.read.json"
    if run_program("read", str(archive), str(text)) is not None:
        return None
    out = folder / f"{archive.name}.again.abc"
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
        # encoded surrogates: high, a pair (CESU-8), low ones in and out of U+DC80..U+DCFF
        "surrogates": b'{"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM","positions":[[0,0,0],[0,0,1]],"counts":[2],'
                      b'"note":"\xed\xa0\x80|\xed\xa0\x80\xed\xb0\x80|\xed\xb3\xad|\xed\xb0\x80",'
                      b'"\xed\xa0\x80":1}',
    }
    return [program_archive(text, folder, name) for name, text in documents.items()]


def test_a_read_groom_written_back_gives_the_programs_read_then_write(odd_archives, tmp_path):
    compared = set()
    for archive in ROUND_TRIP_ARCHIVES + odd_archives:
        expected = program_read_then_write(archive, tmp_path)
        if expected is None:
            continue
        compared.add(archive.name)
        out = tmp_path / "module.abc"
        out.unlink(missing_ok=True)
        miravel_groom_io.write(miravel_groom_io.read(archive), out)
        assert out.read_bytes() == expected, archive.name
    assert {archive.name for archive in odd_archives} <= compared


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
    file_system_cases = [
        (lambda: miravel_groom_io.write(groom(), taken), FileExistsError, errno.EEXIST, taken,
         "Destination exists; choose a new filename"),
        (lambda: miravel_groom_io.read(tmp_path / "missing.abc"), FileNotFoundError, errno.ENOENT,
         tmp_path / "missing.abc", "Missing Alembic or file exceeds 1 GiB"),
        (lambda: miravel_groom_io.write(groom(), tmp_path, overwrite=True), IsADirectoryError, errno.EISDIR,
         tmp_path, "Destination is a directory"),
    ]
    for call, kind, number, path, message in file_system_cases:
        with pytest.raises(kind) as raised:
            call()
        assert isinstance(raised.value, miravel_groom_io.Error)
        assert (str(raised.value), raised.value.errno, raised.value.filename) == (message, number, str(path))
        copy = pickle.loads(pickle.dumps(raised.value))
        assert (type(copy), str(copy), copy.errno, copy.filename) == (type(raised.value), message, number, str(path))
    with pytest.raises(miravel_groom_io.Error) as raised:
        miravel_groom_io.read(tmp_path)  # a folder is no input, but nothing is missing
    assert not isinstance(raised.value, OSError)


# Run as a user that permissions apply to: root is refused no permission, so as root the checks
# run in a child process as "nobody", in a folder of its own that it may enter.
PERMISSION_CHECKS = """
import errno, json, os, pathlib, sys
import miravel_groom_io
folder = pathlib.Path(sys.argv[1])
unreadable = folder / "unreadable.abc"
unreadable.write_bytes(b"x")
unreadable.chmod(0)
locked = folder / "locked"
locked.mkdir(0o555)
groom = json.loads(sys.argv[2])
calls = [lambda: miravel_groom_io.read(unreadable),
         lambda: miravel_groom_io.write(groom, locked / "out.abc"),
         lambda: miravel_groom_io.write(groom, locked / "out.abc", overwrite=True)]
results = []
for call in calls:
    try:
        call()
    except PermissionError as error:
        results.append([str(error), error.errno == errno.EACCES, error.filename])
print(json.dumps([results, os.listdir(locked)]))
"""


@pytest.mark.skipif(sys.platform != "linux", reason="POSIX permissions")
def test_a_refused_permission_is_a_permission_error(tmp_path):
    folder = pathlib.Path(tempfile.mkdtemp(prefix="miravel_permissions_"))
    # The child imports a copy of the package inside its folder: "nobody" may not be able to
    # reach the build tree (a checkout in a private folder).
    package = pathlib.Path(miravel_groom_io.__file__).parent
    shutil.copytree(package, folder / "site" / package.name)
    environment = {**os.environ, "PYTHONPATH": str(folder / "site")}
    user = {}
    if os.geteuid() == 0:
        user = {"user": 65534, "group": 65534, "extra_groups": []}
        os.chown(folder, 65534, 65534)
    try:
        result = subprocess.run([sys.executable, "-c", PERMISSION_CHECKS, str(folder), json.dumps(groom())],
                                capture_output=True, text=True, timeout=120, env=environment, **user)
        assert result.returncode == 0, result.stderr
        results, left = json.loads(result.stdout)
    finally:
        shutil.rmtree(folder)
    out = str(folder / "locked" / "out.abc")
    assert results == [["Cannot open Alembic input", True, str(folder / "unreadable.abc")],
                       ["Cannot create Alembic output", True, out], ["Cannot create Alembic output", True, out]]
    assert left == []


def test_a_refused_value_is_named_by_member_and_index(tmp_path):
    strands = np.zeros((2, 3, 3))
    strands[1, 2, 0] = np.nan
    cases = [
        (groom(positions=np.array([[0, 0, 0], [0, 0, np.nan], [1, 0, 0], [1, 0, 2]])), "positions", (1, 2)),
        (groom(positions=np.array([[np.inf, 0, 0], [0, 0, 1], [1, 0, 0], [1, 0, 2]], np.float32)), "positions", (0, 0)),
        ({k: v for k, v in groom(positions=strands).items() if k != "counts"}, "positions", (1, 2, 0)),
        (groom(point_attributes={"groom_width": np.array([1, 1, 1, -np.inf])}), "groom_width", (3,)),
        (groom(strand_attributes={"groom_uv": np.array([[0.5, 0.5], [0.5, np.inf]])}), "groom_uv", (1, 1)),
        (groom(note=np.ones((2, 2, 2)) * [1, np.nan]), "note", (0, 0, 1)),
        (groom(note={"a": [0.5, {"b": float("nan")}]}), "note", ("a", 1, "b")),
        (groom(groom_attributes={"groom_tool": ["\ud800"]}), "groom_tool", (0,)),
    ]
    for value, member, index in cases:
        with pytest.raises(miravel_groom_io.Error) as raised:
            miravel_groom_io.write(value, tmp_path / "out.abc")
        assert (str(raised.value), raised.value.member, raised.value.index) == ("Malformed groom JSON", member, index)
    with pytest.raises(miravel_groom_io.Error) as raised:
        miravel_groom_io.write_bytes([float("nan")])  # no member to name
    assert (raised.value.member, raised.value.index) == (None, None)
    assert list(tmp_path.iterdir()) == []


def test_errors_survive_pickling():
    error = miravel_groom_io.Error("Malformed groom JSON", "groom_width", (3,))
    copy = pickle.loads(pickle.dumps(error))
    assert (type(copy), str(copy), copy.member, copy.index) == (type(error), str(error), "groom_width", (3,))


@pytest.mark.skipif(sys.platform != "linux", reason="POSIX permission bits and links")
def test_overwrite_replaces_a_file_as_os_replace_does_but_never_a_folder(tmp_path):
    archive = miravel_groom_io.write_bytes(groom())
    out = tmp_path / "out.abc"
    out.write_bytes(b"old")
    out.chmod(0o640)  # no umask gives this
    miravel_groom_io.write(groom(), out, overwrite=True)
    assert (out.read_bytes(), out.stat().st_mode & 0o7777) == (archive, 0o640)
    # A hard-linked destination is split: the other name keeps the old file.
    other = tmp_path / "other.abc"
    os.link(out, other)
    miravel_groom_io.write(groom(note=1), out, overwrite=True)
    assert other.read_bytes() == archive and out.read_bytes() != archive
    # A link is replaced by the file; its target stays as it was.
    target, link = tmp_path / "target.abc", tmp_path / "link.abc"
    target.write_bytes(b"target")
    link.symlink_to(target)
    miravel_groom_io.write(groom(), link, overwrite=True)
    assert not link.is_symlink() and link.read_bytes() == archive and target.read_bytes() == b"target"
    # A folder, or a link to one, is refused as one.
    folder, folder_link = tmp_path / "folder.abc", tmp_path / "folder_link.abc"
    folder.mkdir()
    folder_link.symlink_to(folder)
    for destination in (folder, folder_link):
        with pytest.raises(IsADirectoryError, match="^Destination is a directory$"):
            miravel_groom_io.write(groom(), destination, overwrite=True)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["folder.abc", "folder_link.abc", "link.abc", "other.abc",
                                                         "out.abc", "target.abc"]
    assert list(folder.iterdir()) == []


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
    for positions in (masked, masked.reshape(1, 2, 3)):
        for members in ({"positions": positions, "counts": [2]}, {"positions": positions}):
            with pytest.raises(TypeError, match="MaskedArray is not JSON serializable"):
                miravel_groom_io.write_bytes({"coordinates": COORDINATES, **members})


@pytest.mark.parametrize("name", ["strands_attributes", "strand_attribute", "point_attribute", "Point_Attributes",
                                  "strand_attributtes", "groomattributes", "STRAND_ATTRIBUTES", "hair_attributes"])
def test_a_misspelled_collection_is_carried_with_a_warning(name):
    with pytest.warns(UserWarning, match=name):
        archive = miravel_groom_io.write_bytes(groom(**{name: {"groom_id": [1, 2]}}))
    assert name in miravel_groom_io.read_bytes(archive)


def test_collections_and_other_members_raise_no_warning():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        miravel_groom_io.write_bytes(groom(strand_attributes={"groom_id": [1, 2]}, point_count=4, strand_count=2,
                                           miravel_attributes=1, attributes=2, groom_notes=3))


def test_the_functions_go_to_process_pools_and_keep_wrong_calls_short(tmp_path):
    paths = [program_archive(groom(strand_attributes={"groom_id": [i, i]}), tmp_path, f"g{i}") for i in range(3)]
    with concurrent.futures.ProcessPoolExecutor(2) as pool:
        results = list(pool.map(miravel_groom_io.read, paths))
    assert [r["strand_attributes"]["groom_id"].tolist() for r in results] == [[0, 0], [1, 1], [2, 2]]
    huge = groom(positions=[[0.0, 0.0, float(i)] for i in range(200_000)], counts=[200_000])
    wrong_calls = [lambda: miravel_groom_io.write(huge),
                   lambda: miravel_groom_io.write(huge, tmp_path / "x.abc", overwrite="yes"),
                   lambda: miravel_groom_io.read_bytes(list(range(10**6))),
                   lambda: miravel_groom_io.read_bytes("x"),
                   lambda: miravel_groom_io.read_bytes(np.zeros((2, 2))),
                   lambda: miravel_groom_io.read([0] * 10**6)]
    for call in wrong_calls:
        with pytest.raises(TypeError) as raised:
            call()
        assert len(str(raised.value)) < 200 and "arg0" not in str(raised.value), str(raised.value)[:300]


def test_the_api_describes_itself():
    assert set(miravel_groom_io.__all__) == {"Error", "write", "write_bytes", "document_bytes", "read", "read_bytes",
                                             "select_strands", "banner", "__version__"}
    assert list(inspect.signature(miravel_groom_io.write).parameters) == ["groom", "path", "overwrite"]
    assert inspect.signature(miravel_groom_io.read).parameters["bookkeeping"].default is True
    for name in ("Error", "write", "write_bytes", "document_bytes", "read", "read_bytes", "select_strands"):
        assert getattr(miravel_groom_io, name).__doc__
    package = pathlib.Path(miravel_groom_io.__file__).parent
    assert (package / "py.typed").is_file() and (package / "_native.pyi").is_file()


def test_the_extension_exports_only_its_entry():
    native = pathlib.Path(miravel_groom_io._native.__file__)
    symbols = subprocess.run(["nm", "-D", "--defined-only", str(native)], capture_output=True, text=True, check=True)
    assert [line.split()[-1] for line in symbols.stdout.splitlines()] == ["PyInit__native"]


# Each order of loading: the main interpreter first (the sub-interpreter then finds the native
# part loaded and reaches its functions without loading it), and a sub-interpreter first.
SUB_INTERPRETER_ORDERS = {
    "main first": """
import _xxsubinterpreters as si, miravel_groom_io
native = miravel_groom_io._native.__file__
si.run_string(si.create(), f'''
try:
    import miravel_groom_io
except ImportError as error:
    print("ImportError", error)
import importlib.util
found = importlib.util.spec_from_file_location("miravel_groom_io._native", {native!r})
native = importlib.util.module_from_spec(found)
found.loader.exec_module(native)
for call, arguments in [(native.read, (123,)), (native.read_bytes, (b"x",)), (native.write_bytes, ({{}},)),
                        (native.write, ({{}}, "x.abc", False))]:
    try:
        call(*arguments)
    except RuntimeError as error:
        print("RuntimeError", error)
''')
print(sorted(miravel_groom_io.read_bytes(miravel_groom_io.write_bytes(%r))))
""",
    "sub-interpreter first": """
import _xxsubinterpreters as si
try:
    si.run_string(si.create(), 'import miravel_groom_io')
except si.RunFailedError as error:
    print("ImportError" if "ImportError" in str(error) else "other", str(error).split(": ", 1)[-1])
import miravel_groom_io
print(sorted(miravel_groom_io.read_bytes(miravel_groom_io.write_bytes(%r))))
""",
}


@pytest.mark.parametrize("order", SUB_INTERPRETER_ORDERS)
def test_a_sub_interpreter_is_refused_instead_of_hanging(order):
    script = SUB_INTERPRETER_ORDERS[order] % groom()
    # A hang fails the test at the timeout; a refusal returns at once.
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    lines = result.stdout.splitlines()
    assert result.returncode == 0 and lines and lines[-1].startswith("['coordinates'"), result.stdout + result.stderr
    refusals = lines[:-1]
    assert refusals[0] == "ImportError miravel_groom_io cannot be loaded in a sub-interpreter", refusals
    calls = 4 if order == "main first" else 0
    assert refusals[1:] == ["RuntimeError miravel_groom_io cannot be used in a sub-interpreter"] * calls


def test_select_strands_cuts_every_per_point_and_per_strand_value_together():
    full = groom(positions=np.arange(21.0).reshape(7, 3), counts=np.array([2, 3, 2]), strand_count=3, point_count=7,
                 point_attributes={"groom_width": np.arange(7.0), "groom_label": list("abcdefg")},
                 strand_attributes={"groom_id": [10, 11, 12], "groom_root_uv": np.arange(6.0).reshape(3, 2),
                                    "groom_wrong": [1, 2]},
                 groom_attributes={"groom_tool": ["t"]})
    before = json.dumps(full, default=np.ndarray.tolist)
    points = [0, 1, 5, 6]
    expected = dict(full, positions=full["positions"][points], counts=np.array([2, 2]), strand_count=2, point_count=4,
                    point_attributes={"groom_width": np.arange(7.0)[points], "groom_label": list("abfg")},
                    strand_attributes={"groom_id": [10, 12], "groom_root_uv": np.array([[0.0, 1], [4, 5]]),
                                       "groom_wrong": [1, 2]})
    for keep in ([True, False, True], [0, 2], np.array([0, 2]), slice(None, None, 2)):
        selected = miravel_groom_io.select_strands(full, keep)
        assert json.dumps(selected, default=np.ndarray.tolist) == json.dumps(expected, default=np.ndarray.tolist)
    assert json.dumps(full, default=np.ndarray.tolist) == before  # the groom given is not changed
    # Strands in another order, and strands given as an (S, P, 3) array.
    reordered = miravel_groom_io.select_strands(full, [2, 0])
    assert reordered["positions"].tolist() == full["positions"][[5, 6, 0, 1]].tolist()
    assert reordered["strand_attributes"]["groom_id"] == [12, 10]
    rows = groom(positions=np.arange(18.0).reshape(3, 2, 3), point_attributes={"groom_w": np.arange(6.0)})
    del rows["counts"]
    selected = miravel_groom_io.select_strands(rows, [1])
    assert selected["positions"].tolist() == [[[6, 7, 8], [9, 10, 11]]]
    assert selected["point_attributes"]["groom_w"].tolist() == [2, 3]
    edited = miravel_groom_io.select_strands(dict(full, strand_attributes={"groom_id": [10, 11, 12]}), [1])
    assert miravel_groom_io.read_bytes(miravel_groom_io.write_bytes(edited))["point_count"] == 3
