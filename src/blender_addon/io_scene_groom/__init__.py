"""Hair grooms in Blender: File > Import and File > Export of groom archives (.abc) and groom
documents (.json), in the conventions of the engine's groom importer."""

bl_info = {
    "name": "Groom (Alembic and JSON)",
    "author": "The MiravelGroomIO authors",
    "version": (0, 2, 0),
    "blender": (3, 4, 0),
    "location": "File > Import > Groom, File > Export > Groom",
    "description": "Hair curves to and from groom archives and documents: widths, ids, guides, "
                   "root UVs and every groom attribute, in centimetres and a left-handed space",
    "category": "Import-Export",
}

import bpy

from . import operators

CLASSES = (operators.ImportGroom, operators.ExportGroom)


def register():
    for cls in CLASSES:
        bpy.utils.register_class(cls)
    bpy.types.TOPBAR_MT_file_import.append(operators.import_menu)
    bpy.types.TOPBAR_MT_file_export.append(operators.export_menu)


def unregister():
    bpy.types.TOPBAR_MT_file_export.remove(operators.export_menu)
    bpy.types.TOPBAR_MT_file_import.remove(operators.import_menu)
    for cls in reversed(CLASSES):
        bpy.utils.unregister_class(cls)
