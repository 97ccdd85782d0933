"""A groom as a Blender hair Curves object.

Blender 3.4 cannot size a Curves from Python, so the strands are first made a mesh of edges,
which a geometry-nodes "Mesh to Curve" modifier turns into curves when the object is
converted; the positions and attributes are then set on the curves."""

import json

import bpy
import numpy as np

from .blender_attributes import add_columns, blender_columns
from .groom_space import blender_positions, blender_radii
from .groom_values import plain
from .hair_objects import (DOCUMENT_PROPERTY, DOMAINS, ROOT_UV, SURFACE_UV, WIDTH, active_collection,
                           curve_offsets, remove_object, select_only)


def strand_offsets(counts):
    return np.concatenate(([0], np.cumsum(counts, dtype=np.int64)))


def _strand_edges(counts):
    offsets = strand_offsets(counts)
    starts = np.arange(offsets[-1] - 1, dtype=np.int32)
    inner = np.ones(len(starts), dtype=bool)
    inner[offsets[1:-1] - 1] = False  # no edge from a strand's last point to the next strand
    return np.stack((starts[inner], starts[inner] + 1), axis=1)


def _mesh_to_curve_group():
    group = bpy.data.node_groups.new("Groom Mesh to Curve", "GeometryNodeTree")
    if hasattr(group, "interface"):  # Blender 4.0 and later
        group.interface.new_socket("Geometry", in_out="INPUT", socket_type="NodeSocketGeometry")
        group.interface.new_socket("Geometry", in_out="OUTPUT", socket_type="NodeSocketGeometry")
    else:
        group.inputs.new("NodeSocketGeometry", "Geometry")
        group.outputs.new("NodeSocketGeometry", "Geometry")
    node_in = group.nodes.new("NodeGroupInput")
    node_out = group.nodes.new("NodeGroupOutput")
    to_curve = group.nodes.new("GeometryNodeMeshToCurve")
    group.links.new(node_in.outputs[0], to_curve.inputs[0])
    group.links.new(to_curve.outputs[0], node_out.inputs[0])
    return group


def _empty_hair(context, name, counts):
    """A new Curves object, linked to the active collection and active, with the strands'
    sizes and every point at the origin."""
    mesh = bpy.data.meshes.new(name)
    mesh.vertices.add(int(np.sum(counts)))
    edges = _strand_edges(counts)
    mesh.edges.add(len(edges))
    mesh.edges.foreach_set("vertices", edges.ravel())
    obj = bpy.data.objects.new(name, mesh)
    active_collection(context).objects.link(obj)
    group = _mesh_to_curve_group()
    obj.modifiers.new("Mesh to Curve", "NODES").node_group = group
    try:
        select_only(context, obj)
        bpy.ops.object.convert(target="CURVES")
        if obj.type != "CURVES" or not np.array_equal(curve_offsets(obj.data), strand_offsets(counts)):
            raise RuntimeError("Blender could not make the groom's strands hair curves")
    except BaseException:
        remove_object(obj)
        raise
    finally:
        bpy.data.node_groups.remove(group)
        if mesh.name in bpy.data.meshes:
            mesh.user_clear()  # the conversion leaves a count of one on the mesh it no longer uses
            bpy.data.meshes.remove(mesh)
    obj.data.name = name
    return obj


def _hair_columns(collection, name, values, scale):
    if collection == "point_attributes" and name == WIDTH:
        exact = blender_columns("radius", values)
        return None if exact is None or exact[0][1] != "FLOAT" else [("radius", "FLOAT", blender_radii(values, scale))]
    return blender_columns(name, values)


def _attributes_to_hair(curves, groom, scale, progress):
    """Makes the point and strand attributes Blender attributes where a type holds them
    exactly; returns the groom with those values (and positions and counts) as None."""
    kept = {}
    total = sum(len(groom[key]) for key in DOMAINS if isinstance(groom.get(key), dict))
    done = 0
    for key, value in groom.items():
        if key in ("positions", "counts"):
            kept[key] = None
        elif key in DOMAINS and isinstance(value, dict):
            kept[key] = {}
            for name, values in value.items():
                columns = _hair_columns(key, name, values, scale)
                stored = columns is not None and add_columns(curves.attributes, DOMAINS[key], columns)
                if stored and key == "strand_attributes" and name == ROOT_UV and columns[0][1] == "FLOAT2":
                    add_columns(curves.attributes, "CURVE", [(SURFACE_UV, "FLOAT2", columns[0][2])])
                kept[key][name] = None if stored else values
                done += 1
                progress(done / total)
        else:
            kept[key] = value
    return kept


def hair_object(context, name, groom, scale, progress):
    """A new hair Curves object named name, holding the groom in Blender's space; progress
    is given the done fraction of the work."""
    counts = np.asarray(groom["counts"], dtype=np.int64)
    obj = _empty_hair(context, name, counts)
    try:
        curves = obj.data
        curves.attributes["position"].data.foreach_set("vector", blender_positions(groom["positions"], scale).ravel())
        progress(0.5)
        kept = _attributes_to_hair(curves, groom, scale, lambda part: progress(0.5 + 0.5 * part))
        obj[DOCUMENT_PROPERTY] = json.dumps(plain(kept), allow_nan=False)
    except BaseException:
        remove_object(obj)
        raise
    return obj
