"""What the import and the export share: the names that map a groom to hair curves, the
object's custom property, and the handling of the objects they make."""

import bpy
import numpy as np

# The object's custom property that keeps what the hair's attributes do not hold: the groom
# attributes, attributes no Blender type holds exactly (strings among them), the document's
# other members, and the order of all of them (null where the hair holds the value).
DOCUMENT_PROPERTY = "groom_document"
WIDTH = "groom_width"
ROOT_UV = "groom_root_uv"
SURFACE_UV = "surface_uv_coordinate"
DOMAINS = {"point_attributes": "POINT", "strand_attributes": "CURVE"}


def active_collection(context):
    """The collection new objects go into: the active one, else the scene's."""
    return context.collection or context.scene.collection


def select_only(context, obj):
    for other in context.selected_objects:
        other.select_set(False)
    obj.select_set(True)
    context.view_layer.objects.active = obj


def curve_offsets(curves):
    offsets = np.empty(len(curves.curves) + 1, dtype=np.int32)
    curves.curve_offset_data.foreach_get("value", offsets)
    return offsets


def remove_object(obj):
    """Removes the object and its data, which nothing else uses."""
    data = obj.data
    bpy.data.objects.remove(obj)
    if isinstance(data, bpy.types.Curves) and data.users == 0:
        bpy.data.hair_curves.remove(data)


def remove_data(block):
    blocks = bpy.data.hair_curves if isinstance(block, bpy.types.Curves) else bpy.data.curves
    if block.name in blocks:
        block.user_clear()  # a conversion may leave a count on data it no longer uses
        blocks.remove(block)
