#!/usr/bin/python3
"""The Python routes of the benchmark, one route per process so that its peak memory is its own.
Each timed route writes its wall seconds to TIME_FILE; preparing its input is not timed.

  python_routes.py prepare GROOM.json GROOM.pickle        the groom as numpy arrays
  python_routes.py numpy-write GROOM.pickle OUT.abc TIME_FILE
  python_routes.py numpy-write-floor GROOM.pickle OUT.abc TIME_FILE   the groom's arrays as float32
                                                         and int32, np.save + fsync beside OUT.abc
  python_routes.py json-write GROOM.json PROGRAM OUT.abc TIME_FILE
  python_routes.py numpy-read IN.abc TIME_FILE
  python_routes.py json-read IN.abc PROGRAM TIME_FILE
  python_routes.py numpy-read-floor IN.abc POINTS TIME_FILE    the file read, POINTS x 3 and POINTS
                                                               floats widened to float64
"""
import json
import os
import pickle
import subprocess
import sys
import time

import numpy as np

import miravel_groom_io


def as_numpy(values):
    """A list of numbers (or of equal-length lists of numbers) as an int64 or float64 array."""
    if not isinstance(values, list) or not values:
        return values
    rows = isinstance(values[0], list)
    flat = [v for row in values for v in row] if rows else values
    if not all(type(v) in (int, float) for v in flat):
        return values
    return np.array(values, dtype=np.int64 if all(type(v) is int for v in flat) else np.float64)


def prepare(json_path, pickle_path):
    with open(json_path, "rb") as file:
        groom = json.load(file)
    groom["positions"] = as_numpy(groom["positions"])
    groom["counts"] = as_numpy(groom["counts"])
    for name in ("point_attributes", "strand_attributes", "groom_attributes"):
        groom[name] = {key: as_numpy(values) for key, values in groom.get(name, {}).items()}
    with open(pickle_path, "wb") as file:
        pickle.dump(groom, file, protocol=5)


def arrays_of(groom):
    """The numpy arrays of the groom: its members' and its collections' attributes'."""
    for value in groom.values():
        values = value.values() if isinstance(value, dict) else [value]
        yield from (array for array in values if isinstance(array, np.ndarray))


def save_as_archive_types(groom, folder):
    """The least work of the module's write: each array converted to the archive's type
    (float32, int32) and saved with np.save, each file synced."""
    paths = []
    for k, array in enumerate(arrays_of(groom)):
        path = os.path.join(folder, f"floor_{k}.npy")
        with open(path, "wb") as file:
            np.save(file, array.astype(np.float32 if array.dtype.kind == "f" else np.int32))
            file.flush()
            os.fsync(file.fileno())
        paths.append(path)
    return paths


def timed(route, time_path):
    start = time.perf_counter()
    route()
    with open(time_path, "w") as file:
        file.write(f"{time.perf_counter() - start:.3f}\n")


def run_program(*arguments):
    subprocess.run(arguments, check=True, stdout=subprocess.DEVNULL)


def main(mode, *arguments):
    if mode == "prepare":
        prepare(*arguments)
    elif mode == "numpy-write":
        source, archive, time_path = arguments
        with open(source, "rb") as file:
            groom = pickle.load(file)
        timed(lambda: miravel_groom_io.write(groom, archive), time_path)
    elif mode == "numpy-write-floor":
        source, archive, time_path = arguments
        with open(source, "rb") as file:
            groom = pickle.load(file)
        saved = []
        timed(lambda: saved.extend(save_as_archive_types(groom, os.path.dirname(os.path.abspath(archive)))),
              time_path)
        for path in saved:
            os.remove(path)
    elif mode == "json-write":
        source, program, archive, time_path = arguments
        with open(source, "rb") as file:
            groom = json.load(file)
        text_path = archive + ".json"

        def route():
            with open(text_path, "w") as file:
                file.write(json.dumps(groom))
            run_program(program, "write", text_path, archive)

        timed(route, time_path)
        os.remove(text_path)
    elif mode == "numpy-read":
        archive, time_path = arguments
        timed(lambda: miravel_groom_io.read(archive), time_path)
    elif mode == "numpy-read-floor":
        archive, points, time_path = arguments
        points = int(points)

        def route():
            with open(archive, "rb") as file:
                data = file.read()
            np.frombuffer(data, np.float32, count=3 * points).astype(np.float64).reshape(points, 3)
            np.frombuffer(data, np.float32, count=points, offset=12 * points).astype(np.float64)

        timed(route, time_path)
    elif mode == "json-read":
        archive, program, time_path = arguments
        text_path = time_path + ".json"

        def route():
            run_program(program, "read", archive, text_path)
            with open(text_path, "rb") as file:
                json.loads(file.read())

        timed(route, time_path)
        os.remove(text_path)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(*sys.argv[1:])
