"""File > Import and File > Export of grooms: one operator per direction, each a short
sequence of the conversion functions, failures reported in Blender's way."""

import contextlib
import os

import bpy
import numpy as np
from bpy.props import EnumProperty, FloatProperty, StringProperty
from bpy_extras.io_utils import ExportHelper, ImportHelper

from . import routes
from .groom_space import DEFAULT_SCALE
from .hair_export import groom_of_hair, hair_curves
from .hair_import import hair_object
from .hair_objects import DOCUMENT_PROPERTY

SCALE_DESCRIPTION = "Blender units per groom centimetre (0.01: a centimetre is 0.01 m)"
DOCUMENT_EXTENSION = ".json"


@contextlib.contextmanager
def progress(context):
    """A function that shows the done fraction of the work in Blender's progress indicator."""
    window_manager = context.window_manager
    window_manager.progress_begin(0, 100)
    try:
        yield lambda fraction: window_manager.progress_update(round(100 * fraction))
    finally:
        window_manager.progress_end()


def decimal_scale(scale):
    """The scale the user typed: Blender keeps it as a 32-bit float (0.01 as 0.0099999998),
    which would put every converted value a rounding away from it."""
    return float(str(np.float32(scale)))


def _ensure_object_mode(context):
    if context.object is not None and context.object.mode != "OBJECT":
        bpy.ops.object.mode_set(mode="OBJECT")


class ImportGroom(bpy.types.Operator, ImportHelper):
    """Import a groom archive or groom document as hair curves"""

    bl_idname = "import_scene.groom"
    bl_label = "Import Groom"
    bl_options = {"REGISTER", "UNDO"}

    filename_ext = ".abc"
    filter_glob: StringProperty(default="*.abc;*.json", options={"HIDDEN"})
    scale: FloatProperty(name="Scale", description=SCALE_DESCRIPTION, default=DEFAULT_SCALE,
                         min=1e-6, max=1e6, soft_max=1.0, precision=4)

    def execute(self, context):
        name = os.path.splitext(os.path.basename(self.filepath))[0] or "Groom"
        with progress(context) as done:
            try:
                _ensure_object_mode(context)
                groom = routes.read_groom(self.filepath)
                done(0.3)
                hair_object(context, name, groom, decimal_scale(self.scale), lambda part: done(0.3 + 0.7 * part))
            except Exception as error:
                self.report({"ERROR"}, str(error))
                return {"CANCELLED"}
        return {"FINISHED"}


class ExportGroom(bpy.types.Operator, ExportHelper):
    """Export the active hair curves, particle hair or poly curves as a groom"""

    bl_idname = "export_scene.groom"
    bl_label = "Export Groom"

    filename_ext = ".abc"
    check_extension = None  # the file's extension chooses archive or document
    filter_glob: StringProperty(default="*.abc", options={"HIDDEN"})
    file_format: EnumProperty(name="Format", options={"HIDDEN"}, items=(
        ("ARCHIVE", "Groom archive", "Alembic archive (.abc)"),
        ("DOCUMENT", "Groom document", "JSON groom document (.json)")))
    scale: FloatProperty(name="Scale", description=SCALE_DESCRIPTION, default=DEFAULT_SCALE,
                         min=1e-6, max=1e6, soft_max=1.0, precision=4)

    def _extension(self):
        return DOCUMENT_EXTENSION if self.file_format == "DOCUMENT" else self.filename_ext

    def invoke(self, context, event):
        extension = self._extension()
        self.filter_glob = "*" + extension
        if not self.filepath:
            blend = bpy.data.filepath
            self.filepath = (os.path.splitext(blend)[0] if blend else "untitled") + extension
        context.window_manager.fileselect_add(self)
        return {"RUNNING_MODAL"}

    def check(self, context):
        wanted = bpy.path.ensure_ext(self.filepath, self._extension())
        changed = wanted != self.filepath
        self.filepath = wanted
        return changed

    def execute(self, context):
        document = self.filepath.lower().endswith(DOCUMENT_EXTENSION)
        obj = context.active_object
        with progress(context) as done:
            try:
                _ensure_object_mode(context)
                kept = obj.get(DOCUMENT_PROPERTY) if obj is not None else None
                with hair_curves(context, obj) as hair:
                    done(0.2)
                    groom = groom_of_hair(hair, kept, decimal_scale(self.scale))
                done(0.4)
                (routes.write_document if document else routes.write_archive)(groom, self.filepath)
            except Exception as error:
                self.report({"ERROR"}, str(error))
                return {"CANCELLED"}
        return {"FINISHED"}


def import_menu(menu, context):
    menu.layout.operator(ImportGroom.bl_idname, text="Groom (.abc, .json)")


def export_menu(menu, context):
    menu.layout.operator(ExportGroom.bl_idname, text="Groom (.abc)").file_format = "ARCHIVE"
    menu.layout.operator(ExportGroom.bl_idname, text="Groom document (.json)").file_format = "DOCUMENT"
