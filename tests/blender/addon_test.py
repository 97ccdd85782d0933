"""The groom add-on inside Blender, run headless by CTest in one Blender process:

    blender -b --factory-startup --python-exit-code 1 --python-use-system-env --python addon_test.py

with BLENDER_USER_SCRIPTS holding the add-on under addons/, PYTHONPATH the package's folder,
the program's folder on PATH, and MIRAVEL_TEST_DATA the test data."""

import contextlib
import importlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

import addon_utils
import bpy
import numpy as np

import miravel_groom_io

ADDON = "io_scene_groom"
DATA = os.environ["MIRAVEL_TEST_DATA"]
EXPORT = os.path.join(DATA, "export")
# Every export fixture whose archive reads; shadowed_repeat_in_collection does not.
FIXTURES = sorted(name[:-4] for name in os.listdir(EXPORT)
                  if name.endswith(".abc") and name != "shadowed_repeat_in_collection.abc")
UNREADABLE = os.path.join(EXPORT, "shadowed_repeat_in_collection.abc")


def fixture(name, extension=".abc"):
    return os.path.join(EXPORT, name + extension)


def read_file(path):
    with open(path, "rb") as file:
        return file.read()


def data_collections():
    return (bpy.data.objects, bpy.data.meshes, bpy.data.curves, bpy.data.hair_curves,
            bpy.data.particles, bpy.data.node_groups)


def data_blocks():
    return [set(collection) for collection in data_collections()]


def reset_scene():
    for collection in data_collections():
        for block in list(collection):
            collection.remove(block)


def import_groom(path, scale=1.0):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.groom(filepath=path, scale=scale)
    made = [obj for obj in bpy.data.objects if obj not in before]
    assert len(made) == 1, made
    return made[0]


def export_groom(obj, path, scale=1.0):
    for other in bpy.context.selected_objects:
        other.select_set(False)
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.export_scene.groom(filepath=path, scale=scale)


def attribute(obj, name):
    from io_scene_groom.blender_attributes import attribute_values
    return attribute_values(obj.data.attributes[name])


@contextlib.contextmanager
def without_module():
    """The add-on as where the package cannot load: it converts through the program."""
    saved = sys.modules.get("miravel_groom_io")
    sys.modules["miravel_groom_io"] = None  # import now raises ImportError
    try:
        yield
    finally:
        sys.modules["miravel_groom_io"] = saved


class AddonTest(unittest.TestCase):
    def setUp(self):
        reset_scene()
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def round_trip(self, source, scale=1.0, extension=".abc"):
        obj = import_groom(source, scale)
        out = self.path(os.path.basename(source) + extension)
        export_groom(obj, out, scale)
        return out

    def test_every_fixture_comes_back_as_the_archive_its_groom_writes(self):
        # Positions and every attribute bit for bit, the carried members and their order too.
        for name in FIXTURES:
            with self.subTest(name):
                reset_scene()
                out = self.round_trip(fixture(name))
                expected = miravel_groom_io.write_bytes(miravel_groom_io.read(fixture(name), bookkeeping=False))
                self.assertEqual(read_file(out), expected)

    def test_document_export_is_the_programs_read_of_the_archive_export(self):
        # Byte for byte on both routes; the values are those of the imported document read back.
        for route in (contextlib.nullcontext, without_module):
            for name in FIXTURES:
                with self.subTest(name, route=route.__name__), route():
                    reset_scene()
                    obj = import_groom(fixture(name, ".json"))
                    document, archive = self.path(name + ".json"), self.path(name + ".abc")
                    export_groom(obj, document)
                    export_groom(obj, archive)
                    read = self.path(name + ".read.json")
                    subprocess.run([os.environ["MIRAVEL_GROOM_IO_BINARY"], "read", archive, read], check=True)
                    self.assertEqual(read_file(document), read_file(read))
                    self.assertEqual(json.loads(read_file(document)), json.loads(read_file(fixture(name, ".readback"))))
                    for path in (document, archive, read):
                        os.remove(path)

    def test_centimetres_to_metres_and_back_within_one_float32_rounding(self):
        # The one rounding is Blender's float32 of the value in metres.
        def float32_step(values):
            return np.spacing(np.abs(values).astype(np.float32)).astype(np.float64)

        for name in FIXTURES:
            with self.subTest(name):
                reset_scene()
                out = self.round_trip(fixture(name), scale=0.01)
                before = miravel_groom_io.read(fixture(name))
                after = miravel_groom_io.read(out)
                pairs = [(before["positions"], after["positions"])]
                if "groom_width" in before["point_attributes"]:
                    pairs.append((before["point_attributes"]["groom_width"], after["point_attributes"]["groom_width"]))
                for values, again in pairs:
                    bound = float32_step(values) + float32_step(values * 0.01) / 0.01
                    self.assertTrue(np.all(np.abs(again - values) <= bound), name)
                self.assertEqual(after["counts"].tolist(), before["counts"].tolist())

    def test_space_units_and_attribute_types_in_blender(self):
        groom = {"coordinates": "UE_ASSET_Z_UP_LEFT_HANDED_CM",
                 "positions": np.array([[0, 0, 0], [0, 10, 0], [5, 0, 0], [5, 0, 20]], dtype=float),
                 "counts": [2, 2],
                 "point_attributes": {"groom_width": [0.5, 0.25, 1.0, 0.5], "groom_id": [1, 2, 3, 4]},
                 "strand_attributes": {"groom_root_uv": [[0.25, 0.5], [0.75, 1.0]],
                                       "groom_closest_guides": [[1, 2, 3], [-4, 2147483647, 6]],
                                       "groom_color": [[1, 0.5, 0], [0, 0.5, 1]],
                                       "groom_label": ["a", "b"]},
                 "groom_attributes": {"groom_group_id": [7]},
                 "studio_note": {"take": 3}}
        source = self.path("known.abc")
        miravel_groom_io.write(groom, source)
        obj = import_groom(source, scale=0.01)
        self.assertEqual(obj.name, "known")
        self.assertEqual(obj.type, "CURVES")
        positions = attribute(obj, "position")
        # A strand along +y in the groom runs along -y in Blender, in metres.
        np.testing.assert_array_equal(positions[1] - positions[0], np.float32([0, -0.1, 0]))
        np.testing.assert_array_equal(positions[3], np.float32([0.05, 0, 0.2]))
        np.testing.assert_array_equal(attribute(obj, "radius"), np.float32([0.0025, 0.00125, 0.005, 0.0025]))
        types = {a.name: (a.domain, a.data_type) for a in obj.data.attributes}
        for name, form in [("groom_id", ("POINT", "INT")), ("groom_root_uv", ("CURVE", "FLOAT2")),
                           ("surface_uv_coordinate", ("CURVE", "FLOAT2")),
                           ("groom_color", ("CURVE", "FLOAT_VECTOR")),
                           ("groom_closest_guides[0]", ("CURVE", "INT")),
                           ("groom_closest_guides[2]", ("CURVE", "INT"))]:
            self.assertEqual(types.get(name), form, name)
        self.assertEqual(attribute(obj, "groom_closest_guides[1]").tolist(), [2, 2147483647])
        kept = json.loads(obj["groom_document"])
        self.assertEqual(kept["strand_attributes"]["groom_label"], ["a", "b"])
        self.assertEqual(kept["groom_attributes"], {"groom_group_id": [7]})
        self.assertEqual(kept["studio_note"], {"take": 3})
        # The world transform goes out with the strands; Catmull-Rom curves pass through their points.
        obj.location = (1, 0, 0)
        obj.data.attributes["curve_type"].data.foreach_set("value", [0, 0])
        out = self.path("moved.abc")
        export_groom(obj, out, scale=0.01)
        back = miravel_groom_io.read(out)
        np.testing.assert_allclose(back["positions"], groom["positions"] + [100, 0, 0], atol=1e-4)
        self.assertEqual(back["studio_note"], {"take": 3})
        self.assertEqual(back["strand_attributes"]["groom_label"], ["a", "b"])

    def test_particle_hair_made_in_blender_exports_an_archive_the_program_reads(self):
        bpy.ops.mesh.primitive_plane_add(size=2)
        plane = bpy.context.active_object
        plane.modifiers.new("hair", "PARTICLE_SYSTEM")
        settings = plane.particle_systems[0].settings
        settings.type, settings.count, settings.hair_length, settings.hair_step = "HAIR", 25, 0.5, 4
        blocks = data_blocks()
        out = self.path("made_in_blender.abc")
        export_groom(plane, out, scale=0.01)
        self.assertEqual(data_blocks(), blocks)  # the conversion is gone again
        self.assertEqual(len(plane.particle_systems), 1)
        document = self.path("made_in_blender.json")
        subprocess.run([os.environ["MIRAVEL_GROOM_IO_BINARY"], "read", out, document], check=True)
        groom = json.loads(read_file(document))
        self.assertEqual(groom["strand_count"], 25)
        self.assertEqual(groom["coordinates"], "UE_ASSET_Z_UP_LEFT_HANDED_CM")
        heights = np.array(groom["positions"])[:, 2]
        self.assertAlmostEqual(float(heights.max()), 50.0, places=3)  # 0.5 m of hair is 50 cm

    def test_poly_splines_export_and_curves_that_miss_their_points_are_refused(self):
        curve = bpy.data.curves.new("splines", "CURVE")
        curve.dimensions = "3D"
        spline = curve.splines.new("POLY")
        spline.points.add(2)
        spline.points.foreach_set("co", [0, 0, 0, 1, 0, 0.01, 0, 1, 0, 0.02, 0.01, 1])
        legacy = bpy.data.objects.new("splines", curve)
        bpy.context.collection.objects.link(legacy)
        out = self.path("splines.abc")
        blocks = data_blocks()
        export_groom(legacy, out, scale=0.01)
        self.assertEqual(data_blocks(), blocks)  # the converted copy is gone again
        back = miravel_groom_io.read(out)
        np.testing.assert_allclose(back["positions"], [[0, 0, 0], [0, -1, 0], [0, -2, 1]], atol=1e-5)
        self.assertEqual(back["point_attributes"], {})  # a legacy radius is no width
        self.assertEqual(curve.splines[0].type, "POLY")

        curve.splines.new("BEZIER")
        curve.splines.new("NURBS").use_cyclic_u = True
        hair = import_groom(fixture("usual_member_order"))
        types = hair.data.attributes["curve_type"]
        types.data[0].value = 2
        hair.data.attributes["cyclic"].data[2].value = True
        for obj, message in [(legacy, "Cannot export 1 Bezier, 1 NURBS, 1 cyclic curves"),
                             (hair, "Cannot export 1 Bezier, 1 cyclic curves")]:
            with self.subTest(obj.name):
                with open(out, "wb") as file:
                    file.write(b"kept")
                with self.assertRaisesRegex(RuntimeError, message):
                    export_groom(obj, out)
                self.assertEqual(read_file(out), b"kept")
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["splines.abc"])

    def test_failures_are_reported_with_the_message_and_change_nothing(self):
        bad_groom = import_groom(fixture("minimal"))
        bad_groom["groom_document"] = json.dumps({"coordinates": "ALEMBIC_FILE_SPACE_UNSPECIFIED"})
        existing = self.path("existing.abc")
        with open(existing, "wb") as file:
            file.write(b"kept")
        empty = bpy.data.objects.new("empty", None)
        bpy.context.collection.objects.link(empty)
        blocks = data_blocks()
        cases = [
            (lambda: bpy.ops.import_scene.groom(filepath=UNREADABLE),
             "Shadowed metadata conflicts with native curve attributes"),
            (lambda: bpy.ops.import_scene.groom(filepath=self.path("missing.abc")), "Missing Alembic"),
            (lambda: export_groom(bad_groom, existing),
             "Export requires explicit Unreal centimeter coordinate convention"),
            (lambda: export_groom(empty, existing), "neither hair curves"),
        ]
        for route in (contextlib.nullcontext, without_module):
            for run, message in cases:
                with self.subTest(route=route.__name__, message=message), route():
                    with self.assertRaisesRegex(RuntimeError, message):
                        run()
                    self.assertEqual(data_blocks(), blocks)
                    self.assertEqual(read_file(existing), b"kept")
                    self.assertEqual(os.listdir(self.folder.name), ["existing.abc"])

    def test_the_program_route_gives_the_same_objects_and_files(self):
        for name in FIXTURES:
            with self.subTest(name):
                files = {}
                for route in (contextlib.nullcontext, without_module):
                    reset_scene()
                    with route():
                        obj = import_groom(fixture(name, ".abc"))
                        files[route] = [obj["groom_document"]]
                        for extension in (".abc", ".json"):
                            out = self.path(route.__name__ + extension)
                            export_groom(obj, out)
                            export_groom(obj, out)  # replaces the file the first export wrote
                            files[route].append(read_file(out))
                self.assertEqual(files[contextlib.nullcontext], files[without_module])

    def test_the_program_beside_the_addon_comes_before_path(self):
        # As the Windows zip carries it: the add-on's folder holds the program.
        from io_scene_groom import routes
        copy = os.path.join(self.folder.name, "groom_addon_copy")
        shutil.copytree(os.path.dirname(routes.__file__), copy, ignore=shutil.ignore_patterns("__pycache__"))
        beside = os.path.join(copy, "miravel_groom_io")
        shutil.copy(os.environ["MIRAVEL_GROOM_IO_BINARY"], beside)
        no_program_on_path = mock.patch.dict(os.environ, {"PATH": "/usr/bin:/bin"})
        with no_program_on_path, without_module(), mock.patch.object(sys, "path", [self.folder.name] + sys.path):
            copied_routes = importlib.import_module("groom_addon_copy.routes")
            self.assertEqual(copied_routes.find_program(), beside)
            self.assertEqual(copied_routes.read_groom(fixture("kinds_point"))["counts"].tolist(), [2, 3])
            with self.assertRaisesRegex(RuntimeError, "nor the program"):
                bpy.ops.import_scene.groom(filepath=fixture("minimal"))
        for name in [name for name in sys.modules if name.startswith("groom_addon_copy")]:
            del sys.modules[name]


def raise_error(error):
    raise error


def main():
    addon_utils.enable(ADDON, default_set=True, handle_error=raise_error)
    from io_scene_groom import operators
    for menu, entry in ((bpy.types.TOPBAR_MT_file_import, operators.import_menu),
                        (bpy.types.TOPBAR_MT_file_export, operators.export_menu)):
        assert entry in menu._dyn_ui_initialize(), menu
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(AddonTest)
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    if not result.wasSuccessful():
        raise SystemExit("groom add-on tests failed")


main()
