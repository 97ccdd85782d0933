"""The groom dict's values: numbers as the Python package gives them, and JSON text of a groom.

Pure Python and numpy; Blender is not needed here.
"""

import json

import numpy as np

COLLECTIONS = ("point_attributes", "strand_attributes", "groom_attributes")
BOOKKEEPING = ("format", "version", "strand_count", "point_count")


def without_bookkeeping(groom):
    """The groom without the members every read sets anew, which an edit makes stale."""
    return {key: value for key, value in groom.items() if key not in BOOKKEEPING}


def _number_array(values):
    """An int64 or float64 array when every value (or every tuple's entry) is one kind of
    number, else None, as the package's read types a column."""
    if not values:
        return None
    first = values[0]
    if isinstance(first, list):
        width = len(first)
        if not all(isinstance(row, list) and len(row) == width for row in values):
            return None
        flat = [entry for row in values for entry in row]
    else:
        flat = values
    for kind, dtype in ((int, np.int64), (float, np.float64)):
        if all(type(entry) is kind for entry in flat):
            try:
                return np.array(values, dtype=dtype)
            except OverflowError:
                return None
    return None


def typed_columns(groom):
    """A groom parsed from JSON text with its columns as the package's read gives them:
    positions float64 (N, 3), counts int64, numeric attributes as int64 or float64 arrays."""
    typed = dict(groom)
    typed["positions"] = np.array(groom["positions"], dtype=np.float64).reshape(-1, 3)
    typed["counts"] = np.array(groom["counts"], dtype=np.int64)
    for collection in COLLECTIONS:
        if isinstance(groom.get(collection), dict):
            typed[collection] = {name: _typed(values) for name, values in groom[collection].items()}
    return typed


def _typed(values):
    array = _number_array(values) if isinstance(values, list) else None
    return values if array is None else array


def plain(value):
    """The value with numpy arrays and scalars as Python lists and numbers."""
    if isinstance(value, dict):
        return {key: plain(item) for key, item in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(item) for item in value]
    if isinstance(value, (np.ndarray, np.generic)):
        return value.tolist()
    return value


def document_text(groom):
    """Compact UTF-8 JSON of a groom, its strings' bytes as the program writes them."""
    text = json.dumps(plain(groom), ensure_ascii=False, allow_nan=False, separators=(",", ":"))
    # As the package: U+DC80..U+DCFF stand for the bytes that are no UTF-8; any other lone
    # surrogate has no bytes the program would keep.
    try:
        return text.encode("utf-8", "surrogateescape")
    except UnicodeEncodeError:
        raise ValueError("Malformed groom JSON") from None


def parse_document(data):
    """A groom document from JSON bytes, its strings as the package reads them."""
    return json.loads(data.decode("utf-8", "surrogateescape"))
