"""The Blender add-on's conversions of one archive, timed inside Blender, run by bench/run.sh:

  blender -b --factory-startup --python-use-system-env --python-exit-code 1 \
      --python bench/blender_routes.py -- IN.abc OUT.abc RUNS

Each run imports IN.abc as hair curves (scale 0.01) and exports them to OUT.abc, and prints
the wall seconds of each; the medians follow."""

import os
import statistics
import sys
import time

import addon_utils
import bpy


def timed(operation, **properties):
    start = time.perf_counter()
    operation(**properties)
    return time.perf_counter() - start


def main(source, destination, runs):
    addon_utils.enable("io_scene_groom", default_set=True)
    imports, exports = [], []
    for run in range(1, runs + 1):
        for obj in list(bpy.data.objects):
            bpy.data.objects.remove(obj)
        for curves in list(bpy.data.hair_curves):
            bpy.data.hair_curves.remove(curves)
        imports.append(timed(bpy.ops.import_scene.groom, filepath=source, scale=0.01))
        points = len(bpy.context.active_object.data.points)
        if os.path.exists(destination):
            os.remove(destination)
        exports.append(timed(bpy.ops.export_scene.groom, filepath=destination, scale=0.01))
        print(f"  blender import run {run}: {imports[-1]:7.2f} s  {points / imports[-1] / 1e6:6.2f} Mpoints/s"
              f"   export: {exports[-1]:7.2f} s  {points / exports[-1] / 1e6:6.2f} Mpoints/s")
    print(f"  blender (median): import {statistics.median(imports):.2f} s, export {statistics.median(exports):.2f} s")
    os.remove(destination)


main(*sys.argv[sys.argv.index("--") + 1:][:2], int(sys.argv[-1]))
