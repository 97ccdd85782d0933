"""The groom of a Blender object: a hair Curves object, or a legacy particle hair system or
curve object of poly splines, converted first into a temporary Curves object."""

import contextlib
import json

import bpy
import numpy as np

from .blender_attributes import attribute_values, domain_values
from .groom_space import groom_positions, groom_widths
from .hair_objects import (DOCUMENT_PROPERTY, DOMAINS, ROOT_UV, SURFACE_UV, WIDTH, active_collection,
                           curve_offsets, remove_data, select_only)

DEFAULT_COORDINATES = "UE_ASSET_Z_UP_LEFT_HANDED_CM"
GROOM_PREFIX = "groom_"
# Blender's curve_type values.
BEZIER, NURBS = 2, 3


def refusal(bezier, nurbs, cyclic):
    """The report for curves that do not pass through their points, or None."""
    kinds = [f"{count} {kind}" for count, kind in ((bezier, "Bezier"), (nurbs, "NURBS"), (cyclic, "cyclic"))
             if count]
    if not kinds:
        return None
    return (f"Cannot export {', '.join(kinds)} curves: only open Catmull-Rom and poly curves "
            "pass through their points as a groom's strands do")


def _curves_refusal(curves):
    types = curves.attributes.get("curve_type")
    kinds = attribute_values(types) if types is not None else np.zeros(0, dtype=np.int64)
    cyclic = curves.attributes.get("cyclic")
    closed = attribute_values(cyclic) if cyclic is not None else np.zeros(0, dtype=np.int64)
    return refusal(int(np.sum(kinds == BEZIER)), int(np.sum(kinds == NURBS)), int(np.sum(closed)))


def _splines_refusal(curve):
    splines = curve.splines
    return refusal(sum(s.type == "BEZIER" for s in splines), sum(s.type == "NURBS" for s in splines),
                   sum(bool(s.use_cyclic_u) for s in splines))


def _is_hair_system(obj):
    return any(system.settings.type == "HAIR" for system in getattr(obj, "particle_systems", ()))


def _curve_as_hair(context, obj):
    """A temporary copy of a legacy curve object converted to hair; its data to remove."""
    copy = obj.copy()
    copy.data = obj.data.copy()
    spline_data = copy.data
    active_collection(context).objects.link(copy)
    try:
        select_only(context, copy)
        bpy.ops.object.convert(target="CURVES")
    except BaseException:
        bpy.data.objects.remove(copy)
        remove_data(spline_data)
        raise
    # A legacy curve's radius scales its bevel; it is no strand width.
    radius = copy.data.attributes.get("radius") if copy.type == "CURVES" else None
    if radius is not None:
        copy.data.attributes.remove(radius)
    return copy, [spline_data]


def _particles_as_hair(context, obj):
    """The object's particle hair as a new hair object; its data to remove."""
    before = set(bpy.data.objects)
    select_only(context, obj)
    bpy.ops.curves.convert_from_particle_system()
    made = [other for other in bpy.data.objects if other not in before]
    for extra in made[1:]:
        bpy.data.objects.remove(extra)
    return (made[0] if made else None), []


@contextlib.contextmanager
def hair_curves(context, obj):
    """The object as a hair Curves object: itself, or a temporary conversion that is removed
    afterwards, the object and the selection left as they were."""
    if obj is None:
        raise ValueError("No active object to export")
    if obj.type == "CURVES":
        message = _curves_refusal(obj.data)
        if message:
            raise ValueError(message)
        yield obj
        return
    if obj.type == "CURVE":
        message = _splines_refusal(obj.data)
        if message:
            raise ValueError(message)
        convert = _curve_as_hair
    elif _is_hair_system(obj):
        convert = _particles_as_hair
    else:
        raise ValueError(f"{obj.name} is neither hair curves, nor a particle hair system, "
                         "nor a curve object of poly splines")
    selected, active = list(context.selected_objects), context.view_layer.objects.active
    made, data = None, []
    try:
        made, data = convert(context, obj)
        if made is None or made.type != "CURVES":
            raise RuntimeError(f"Blender could not convert {obj.name} to hair curves")
        yield made
    finally:
        if made is not None:
            data.append(made.data)
            bpy.data.objects.remove(made)
        for block in data:
            remove_data(block)
        for other in context.selected_objects:
            other.select_set(False)
        for other in selected:
            other.select_set(True)
        context.view_layer.objects.active = active


def _hair_attributes(curves, scale):
    """{collection: {name: values}} of the hair's groom attributes: the groom_ attributes of
    each domain, the radius as the point "groom_width", and the surface UV as the strand
    "groom_root_uv" where the hair has none of its own."""
    wanted = lambda name: name.startswith(GROOM_PREFIX) or name in ("radius", SURFACE_UV)
    found = {key: domain_values(curves.attributes, domain, wanted) for key, domain in DOMAINS.items()}
    point, strand = found["point_attributes"], found["strand_attributes"]
    if "radius" in point and WIDTH not in point:
        point[WIDTH] = groom_widths(point["radius"], scale)
    if SURFACE_UV in strand and ROOT_UV not in strand:
        strand[ROOT_UV] = strand[SURFACE_UV]
    return {key: {name: values for name, values in columns.items() if name.startswith(GROOM_PREFIX)}
            for key, columns in found.items()}


def _merged(kept, found):
    """The kept collection in its order, a None taking the hair's value (left out when the
    hair no longer has it), then the hair's other attributes."""
    merged = {}
    for name, value in kept.items():
        if value is not None:
            merged[name] = value
        elif name in found:
            merged[name] = found[name]
    for name, value in found.items():
        merged.setdefault(name, value)
    return merged


def _is_identity(matrix):
    return all(matrix[i][j] == (1.0 if i == j else 0.0) for i in range(4) for j in range(4))


def groom_of_hair(obj, document, scale):
    """The groom of a hair Curves object in world space, with the members the document
    (a groom_document property's text, or None) keeps."""
    curves = obj.data
    offsets = curve_offsets(curves)
    positions = attribute_values(curves.attributes["position"])
    matrix = None if _is_identity(obj.matrix_world) else [list(row) for row in obj.matrix_world]
    found = _hair_attributes(curves, scale)
    geometry = {"positions": groom_positions(positions, scale, matrix), "counts": np.diff(offsets).astype(np.int64)}
    kept = json.loads(document) if document else {}
    if not isinstance(kept, dict):
        raise ValueError(f"The custom property {DOCUMENT_PROPERTY} is not a groom document")
    groom = {} if "coordinates" in kept else {"coordinates": DEFAULT_COORDINATES}
    for key, value in kept.items():
        if key in geometry:
            groom[key] = geometry.pop(key)
        elif key in found and isinstance(value, dict):
            groom[key] = _merged(value, found.pop(key))
        else:
            groom[key] = value
    groom.update(geometry)
    groom.update(found)
    return groom
