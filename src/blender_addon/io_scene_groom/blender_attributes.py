"""Groom attribute values <-> Blender attributes, each in a Blender type that holds the values
exactly: 32-bit floats as FLOAT, FLOAT2 (two per element) or FLOAT_VECTOR (three), 32-bit
integers as INT, and integer tuples (the Vec3i "groom_closest_guides") as one INT attribute per
component, named "<name>[0]", "<name>[1]", ... A value no Blender type holds exactly is not
made an attribute (the caller keeps it elsewhere)."""

import re

import numpy as np

INT32 = np.iinfo(np.int32)
FLOAT_TYPES = {1: "FLOAT", 2: "FLOAT2", 3: "FLOAT_VECTOR"}
# Attribute type -> (foreach property, components, numpy type of the buffer); the other
# types (strings among them) are not groom values.
READABLE_TYPES = {
    "FLOAT": ("value", 1, np.float32), "INT": ("value", 1, np.int32),
    "INT8": ("value", 1, np.int32), "BOOLEAN": ("value", 1, bool),
    "FLOAT2": ("vector", 2, np.float32), "FLOAT_VECTOR": ("vector", 3, np.float32),
    "FLOAT_COLOR": ("color", 4, np.float32), "BYTE_COLOR": ("color", 4, np.float32),
}
COMPONENT_NAME = re.compile(r"^(.*)\[(\d+)\]$")


def component_name(name, index):
    return f"{name}[{index}]"


def blender_columns(name, values):
    """[(attribute name, data type, flat values)] holding values exactly, or None."""
    if not isinstance(values, np.ndarray) or values.ndim not in (1, 2) or len(values) == 0:
        return None
    if values.dtype.kind == "i":
        if values.min() < INT32.min or values.max() > INT32.max:
            return None
        ints = values.astype(np.int32)
        if ints.ndim == 1:
            return [(name, "INT", ints)]
        return [(component_name(name, k), "INT", np.ascontiguousarray(ints[:, k])) for k in range(ints.shape[1])]
    if values.dtype.kind == "f":
        floats = values.astype(np.float32)
        data_type = FLOAT_TYPES.get(1 if floats.ndim == 1 else floats.shape[1])
        if data_type is None or not np.array_equal(floats, values):
            return None
        return [(name, data_type, floats.ravel())]
    return None


def add_columns(attributes, domain, columns):
    """Adds the columns as attributes of the domain; False, with none added, when a name is
    taken or longer than Blender keeps."""
    added = []
    for name, data_type, values in columns:
        attribute = attributes.new(name, data_type, domain)
        added.append(attribute.name)
        if attribute.name != name:
            for made in added:
                attributes.remove(attributes[made])
            return False
        attribute.data.foreach_set(READABLE_TYPES[data_type][0], values)
    return True


def attribute_values(attribute):
    """The attribute's values as int64 or float64 (2-D for vectors), or None for a type
    that holds no groom value."""
    form = READABLE_TYPES.get(attribute.data_type)
    if form is None:
        return None
    prop, width, dtype = form
    buffer = np.empty(len(attribute.data) * width, dtype=dtype)
    attribute.data.foreach_get(prop, buffer)
    values = buffer.astype(np.float64 if np.dtype(dtype).kind == "f" else np.int64)
    return values if width == 1 else values.reshape(-1, width)


def domain_values(attributes, domain, wanted):
    """{name: values} of the domain's attributes whose names are wanted, in Blender's order,
    the components "<name>[k]" (k = 0, 1, ... each present) joined as one tuple attribute."""
    found = {a.name: attribute_values(a) for a in attributes if a.domain == domain and wanted(a.name)}
    values = {}
    for name, column in found.items():
        match = COMPONENT_NAME.match(name)
        if column is None:
            continue
        if match is None:
            values.setdefault(name, column)
            continue
        base = match.group(1)
        parts = []
        while component_name(base, len(parts)) in found:
            parts.append(found[component_name(base, len(parts))])
        if len(parts) > 1 and base not in found and all(p is not None and p.ndim == 1 for p in parts):
            values.setdefault(base, np.stack(parts, axis=1))
        else:
            values.setdefault(name, column)
    return values
