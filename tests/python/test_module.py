# The module's identity and its use from several threads at once.
import subprocess
import sys
import threading

import numpy as np

import miravel_groom_io
from conftest import DATA, PROGRAM


def test_version_and_banner_are_the_programs():
    banner = subprocess.run([PROGRAM, "--version"], capture_output=True, text=True, check=True).stdout
    assert miravel_groom_io.banner + "\n" == banner
    assert banner.startswith("MiravelGroomIO ")
    assert miravel_groom_io.__version__.startswith(banner.split()[1] + ".")
    assert issubclass(miravel_groom_io.Error, Exception)


def test_threads_convert_different_grooms_at_once(tmp_path):
    def groom(seed):
        rng = np.random.default_rng(seed)
        strands, points = 2000, 10
        return {
            "positions": rng.uniform(-100, 100, (strands * points, 3)).astype(np.float32).astype(np.float64),
            "counts": np.full(strands, points),
            "coordinates": "UE_ASSET_Z_UP_LEFT_HANDED_CM",
            "strand_attributes": {"groom_id": np.arange(strands) + seed},
        }

    grooms = [groom(seed) for seed in range(4)]
    results = [None] * len(grooms)

    def convert(index):
        path = tmp_path / f"{index}.abc"
        for _ in range(3):
            miravel_groom_io.write(grooms[index], path)
            results[index] = miravel_groom_io.read(path)
            path.unlink()

    threads = [threading.Thread(target=convert, args=(i,)) for i in range(len(grooms))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for original, result in zip(grooms, results):
        assert np.array_equal(result["positions"], original["positions"])
        assert np.array_equal(result["counts"], original["counts"])
        assert np.array_equal(result["strand_attributes"]["groom_id"], original["strand_attributes"]["groom_id"])


def test_the_example_converts_both_ways(tmp_path):
    example = DATA.parent.parent / "examples" / "groom_from_numpy.py"
    result = subprocess.run([sys.executable, str(example), str(tmp_path)], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    assert (tmp_path / "groom_from_numpy.abc").is_file()
