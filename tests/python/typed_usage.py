"""A pipeline script written against the package's annotations: `mypy --strict` checks it
(test_typing.py), and the test runs it. Usage: typed_usage.py FOLDER"""
import mmap
import pathlib
import sys
from typing import Any

import numpy as np

import miravel_groom_io


def make_groom(strands: int, points: int) -> dict[str, Any]:
    return {
        "coordinates": "UE_ASSET_Z_UP_LEFT_HANDED_CM",
        "positions": np.linspace(0.0, 1.0, strands * points * 3).reshape(strands, points, 3),
        "strand_attributes": {"groom_id": np.arange(strands)},
    }


def main(folder: pathlib.Path) -> None:
    archive = folder / "typed.abc"
    miravel_groom_io.write(make_groom(4, 3), archive)
    miravel_groom_io.write(make_groom(4, 3), str(archive), overwrite=True)
    data: bytes = miravel_groom_io.write_bytes(make_groom(2, 2))
    document: bytes = miravel_groom_io.document_bytes(make_groom(2, 2))
    with open(archive, "rb") as file, mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ) as mapped:
        from_map = miravel_groom_io.read_bytes(mapped)
    from_array = miravel_groom_io.read_bytes(np.frombuffer(data, dtype=np.uint8))
    for source in (data, bytearray(data), memoryview(data)):
        miravel_groom_io.read_bytes(source, bookkeeping=False)
    edited = miravel_groom_io.select_strands(miravel_groom_io.read(archive, bookkeeping=False), [0, 3])
    miravel_groom_io.write(edited, folder / "edited.abc")
    try:
        miravel_groom_io.write(edited, folder / "edited.abc")
    except FileExistsError as error:
        assert error.errno is not None and error.filename is not None
    except miravel_groom_io.Error as error:
        member: str | None = error.member
        index: tuple[int | str, ...] | None = error.index
        raise SystemExit(f"{error} {member} {index}")
    print(from_map["strand_count"], from_array["point_count"], miravel_groom_io.__version__, miravel_groom_io.banner)


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]))
