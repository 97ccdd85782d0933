"""Hair and fur grooms between groom documents (dicts, numpy arrays) and Alembic archives.

A groom is a dict shaped like the groom JSON document (what ``json.load`` gives):

- ``"positions"``: the points of every strand, one after the other, as ``[x, y, z]`` triples
  (an (N, 3) array), or as an (S, P, 3) array of S strands of P points each;
- ``"counts"``: the number of points of each strand (at least two each; implied by an
  (S, P, 3) "positions");
- ``"coordinates"``: ``"UE_ASSET_Z_UP_LEFT_HANDED_CM"`` or
  ``"UE_TARGET_MESH_LOCAL_Z_UP_LEFT_HANDED_CM"``;
- ``"point_attributes"``, ``"strand_attributes"``, ``"groom_attributes"``: dicts of
  attributes named ``"groom_..."``, with one value per point, per strand, or one in all;
- ``"strand_count"``, ``"point_count"`` (checked when given), and any other member, which the
  archive carries and ``read`` gives back.

``select_strands`` keeps some of a groom's strands, every per-point and per-strand value cut
with them.

Any array of numbers may be a numpy array, or an object numpy reads as one.
"""

from __future__ import annotations

import os
import warnings
from typing import TYPE_CHECKING, Any, Callable, TypeVar, Union

if TYPE_CHECKING:
    import numpy
    from _typeshed import ReadableBuffer

from . import _native

# A sub-interpreter finds the native part already loaded by the main interpreter; it refuses
# here rather than at the first call.
_native.check_interpreter()

__all__ = ["Error", "write", "write_bytes", "document_bytes", "read", "read_bytes", "select_strands", "banner",
           "__version__"]

__version__: str = _native.__version__
banner: str = _native.banner

PathArgument = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

_COLLECTIONS = ("point_attributes", "strand_attributes", "groom_attributes")
_BOOKKEEPING = ("format", "version", "strand_count", "point_count")


class Error(Exception):
    """A conversion failed.

    ``str(error)`` is the message the program prints after ``MIRAVEL_GROOM_IO_ERROR:``.
    ``member`` names the root member or attribute the failure is about (``"groom_width"``
    for an attribute of the wrong length, ``"positions"`` for a position that is not a
    triple), or is None. ``index`` is, for a value the program's reader refuses (a NaN, say),
    its position inside that member's value as a tuple (array indexes, and the keys of dicts
    on the way), else None. A failure that is a file-system condition is also the matching
    built-in error, with ``errno`` and ``filename`` set as ``OSError`` sets them:
    ``FileExistsError`` for "Destination exists; choose a new filename",
    ``FileNotFoundError`` for a missing input, ``PermissionError`` for a refused permission,
    ``IsADirectoryError`` for a folder where ``write(..., overwrite=True)`` would put the file.
    """

    member: str | None
    index: tuple[int | str, ...] | None

    def __init__(self, message: str, member: str | None = None, index: tuple[int | str, ...] | None = None) -> None:
        super().__init__(message)
        self.member = member
        self.index = index

    def __str__(self) -> str:
        # The message alone, also where the built-in OSError would prefix its errno.
        return str(self.args[0]) if self.args else ""

    def __reduce__(self) -> tuple[Any, ...]:
        return (_rebuilt_error, (type(self), str(self), self.member, self.index,
                                 getattr(self, "errno", None), getattr(self, "filename", None),
                                 getattr(self, "filename2", None)))


def _rebuilt_error(kind: type[Error], message: str, member: str | None, index: tuple[int | str, ...] | None,
                   errno: int | None, filename: str | None, filename2: str | None) -> Error:
    error = kind(message, member, index)
    if isinstance(error, OSError) and errno is not None:
        error.errno, error.strerror = errno, os.strerror(errno)
        error.filename, error.filename2 = filename, filename2
    return error


class _ExistsError(Error, FileExistsError):
    pass


class _NotFoundError(Error, FileNotFoundError):
    pass


class _PermissionError(Error, PermissionError):
    pass


class _IsADirectoryError(Error, IsADirectoryError):
    pass


_ERROR_TYPES: dict[str, type[Error]] = {"": Error, "exists": _ExistsError, "not_found": _NotFoundError,
                                        "permission": _PermissionError, "is_directory": _IsADirectoryError}


def _error_of(failure: _native.ConversionFailure) -> Error:
    message, condition, member, index, errno, filename, filename2 = failure.args
    return _rebuilt_error(_ERROR_TYPES[condition], message, member, index, errno, filename, filename2)


def _edit_distance(a: str, b: str) -> int:
    previous = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        current = [i]
        for j, y in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x != y)))
        previous = current
    return previous[-1]


def _looks_like_a_collection(name: Any) -> bool:
    """A root member named like an attribute collection without being one: ending in
    "_attributes", or within two edits of a collection's name, letter case aside. The system's
    own bookkeeping members ("miravel_...") are no misspellings."""
    if not isinstance(name, str) or name in _COLLECTIONS or name.startswith("miravel_"):
        return False
    folded = name.lower()
    return folded.endswith("_attributes") or any(_edit_distance(folded, c) <= 2 for c in _COLLECTIONS)


def _warn_of_misspelled_collections(groom: Any) -> None:
    if not isinstance(groom, dict):
        return
    for name in filter(_looks_like_a_collection, groom):
        warnings.warn(f"groom member {name!r} is not an attribute collection "
                      f"({', '.join(_COLLECTIONS)}); it is carried as it is", UserWarning, stacklevel=4)


def _with_strand_rows(groom: Any) -> Any:
    """The groom with positions of shape (S, P, 3) as (S * P, 3), and "counts" checked when
    given, else implied: S counts of P, as if they followed "positions"."""
    if not isinstance(groom, dict):
        return groom
    positions: Any = groom.get("positions")
    if getattr(positions, "ndim", None) != 3 or positions.shape[2] != 3:
        return groom
    import numpy

    # A masked array stays as given: its hidden values are no points, and json.dumps refuses it.
    if isinstance(positions, numpy.ma.MaskedArray):
        return groom
    rows = numpy.asarray(positions)
    strands, points = rows.shape[:2]
    implied = numpy.full(strands, points, dtype=numpy.int64)
    if "counts" in groom and not numpy.array_equal(numpy.asarray(groom["counts"]), implied):
        raise Error("Strand counts do not match point count", "counts")
    flattened = {}
    for name, value in groom.items():
        flattened[name] = rows.reshape(strands * points, 3) if name == "positions" else value
        if name == "positions" and "counts" not in groom:
            flattened["counts"] = implied
    return flattened


def _without_bookkeeping(groom: dict[str, Any], bookkeeping: bool) -> dict[str, Any]:
    if not bookkeeping:
        for name in _BOOKKEEPING:
            groom.pop(name, None)
    return groom


_Result = TypeVar("_Result")


def _converted(convert: Callable[[Any], _Result], groom: dict[str, Any]) -> _Result:
    _warn_of_misspelled_collections(groom)
    rows = _with_strand_rows(groom)
    try:
        return convert(rows)
    except _native.ConversionFailure as failure:
        error = _error_of(failure)
    # A position of (S, P, 3) "positions" given as flattened (S * P, 3) is named as given.
    if rows is not groom and error.member == "positions" and error.index and len(error.index) == 2:
        row, component = error.index
        points = groom["positions"].shape[1]
        error.index = (row // points, row % points, component)
    raise error from None


def write(groom: dict[str, Any], path: PathArgument, *, overwrite: bool = False) -> None:
    """Writes ``groom`` as an Alembic archive at ``path``.

    The archive is byte for byte the one ``miravel_groom_io write`` makes of
    ``json.dumps(groom)`` (numpy arrays as lists). Without ``overwrite`` the destination must
    not exist; with it, the finished archive replaces a file at ``path`` in one step, taking
    its permission bits (a symbolic link there is replaced, not followed; a folder raises
    IsADirectoryError). Raises Error with the program's message, TypeError or ValueError for
    what json.dumps refuses, MemoryError when memory runs out.
    """
    _converted(lambda rows: _native.write(rows, path, overwrite), groom)


def write_bytes(groom: dict[str, Any]) -> bytes:
    """The archive ``write`` would write for ``groom``, in memory."""
    return _converted(_native.write_bytes, groom)


def document_bytes(groom: dict[str, Any]) -> bytes:
    """The groom document ``miravel_groom_io read`` writes for the archive ``write_bytes``
    gives of ``groom``: the same bytes, made in memory. Raises as ``write_bytes`` does."""
    return _converted(_native.document_bytes, groom)


def read(path: PathArgument, *, bookkeeping: bool = True) -> dict[str, Any]:
    """Reads the Alembic archive at ``path`` as a groom.

    Returns what ``json.loads`` gives for the output of ``miravel_groom_io read``, except that
    "positions" is a float64 array of shape (N, 3), "counts" an int64 array, and every
    attribute whose values are all integers or all floats (or tuples of them) an int64 or
    float64 array, two-dimensional for tuples. A point that the archive's transforms make
    infinite or not a number, which the program cannot write as JSON, comes back as that
    float. With ``bookkeeping=False`` the members "format",
    "version", "strand_count" and "point_count" are left out, so that the groom can be edited
    and written back. Raises Error with the program's message.
    """
    try:
        return _without_bookkeeping(_native.read(path), bookkeeping)
    except _native.ConversionFailure as failure:
        raise _error_of(failure) from None


def read_bytes(data: ReadableBuffer | numpy.ndarray[Any, Any], *, bookkeeping: bool = True) -> dict[str, Any]:
    """``read`` of an archive held in memory (any contiguous bytes-like object)."""
    try:
        return _without_bookkeeping(_native.read_bytes(data), bookkeeping)
    except _native.ConversionFailure as failure:
        raise _error_of(failure) from None


def _length(values: Any) -> int | None:
    return len(values) if hasattr(values, "__len__") and not isinstance(values, (str, dict)) else None


def _sliced(values: Any, index: Any) -> Any:
    """values[index] for a list or tuple (as a list, its elements as they are) or an array."""
    if isinstance(values, (list, tuple)):
        return [values[i] for i in index.tolist()]
    import numpy

    return numpy.asarray(values)[index]


def select_strands(groom: dict[str, Any], keep: Any) -> dict[str, Any]:
    """The groom with only the strands ``keep`` selects: a boolean mask over the strands, their
    indexes, or a slice.

    "positions" (of shape (N, 3) with "counts", or (S, P, 3)), "counts", every per-point and
    every per-strand attribute are cut together; "strand_count" and "point_count", where
    present, tell the new counts; every other member stays as it is. An attribute whose length
    is not its collection's is left as it is, for ``write`` to name. ``groom`` is not changed.
    """
    import numpy

    positions = groom["positions"]
    strand_rows = getattr(positions, "ndim", None) == 3
    if strand_rows:
        counts = numpy.full(positions.shape[0], positions.shape[1], dtype=numpy.int64)
    else:
        counts = numpy.asarray(groom["counts"], dtype=numpy.int64)
    strands = numpy.arange(len(counts))[keep]
    kept_counts = counts[strands]
    # The points of the kept strands, in order: each strand's first point, counted on.
    firsts = numpy.cumsum(counts) - counts
    points = numpy.repeat(firsts[strands] - (numpy.cumsum(kept_counts) - kept_counts), kept_counts)
    points += numpy.arange(points.size)
    selected = dict(groom)
    selected["positions"] = _sliced(positions, strands if strand_rows else points)
    if "counts" in groom:
        selected["counts"] = _sliced(groom["counts"], strands)
    for name, index, domain in (("point_attributes", points, counts.sum()), ("strand_attributes", strands, len(counts))):
        attributes = groom.get(name)
        if isinstance(attributes, dict):
            selected[name] = {key: _sliced(values, index) if _length(values) == domain else values
                              for key, values in attributes.items()}
    if "strand_count" in groom:
        selected["strand_count"] = len(strands)
    if "point_count" in groom:
        selected["point_count"] = int(kept_counts.sum())
    return selected
