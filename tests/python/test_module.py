# The module's identity and its use from several threads at once.
import ctypes
import faulthandler
import mmap
import os
import platform
import subprocess
import sys
import threading

import numpy as np
import pytest

import miravel_groom_io
from conftest import DATA, PROGRAM


def test_version_and_banner_are_the_programs():
    banner = subprocess.run([PROGRAM, "--version"], capture_output=True, text=True, check=True).stdout
    assert miravel_groom_io.banner + "\n" == banner
    assert banner.startswith("MiravelGroomIO ")
    assert miravel_groom_io.__version__.startswith(banner.split()[1] + ".")
    assert issubclass(miravel_groom_io.Error, Exception)


def test_threads_converting_different_grooms_each_get_their_own(tmp_path):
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


class HeldPages:
    """Memory that holds the first thread to touch it until fill() gives it its content: a
    userfaultfd for faults in user mode, which needs no privilege."""

    _SYSCALL = {"x86_64": 323, "aarch64": 282}.get(platform.machine())
    _USER_MODE_ONLY, _API, _REGISTER_MISSING, _EVENT_PAGEFAULT = 1, 0xAA, 1, 0x12
    _UFFDIO_API, _UFFDIO_REGISTER, _UFFDIO_COPY = 0xC018AA3F, 0xC020AA00, 0xC028AA03

    def __init__(self, content):
        self._libc = ctypes.CDLL(None, use_errno=True)
        fd = self._libc.syscall(self._SYSCALL, os.O_CLOEXEC | self._USER_MODE_ONLY) if self._SYSCALL else -1
        if fd < 0:
            pytest.skip("userfaultfd is not available here")
        self._fd = fd
        self._ioctl(self._UFFDIO_API, self._API, 0, 0)
        self._size = -(-len(content) // mmap.PAGESIZE) * mmap.PAGESIZE
        self._content = ctypes.create_string_buffer(content, self._size)
        self._memory = mmap.mmap(-1, self._size, flags=mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS)
        self._address = ctypes.addressof(ctypes.c_char.from_buffer(self._memory))
        self._ioctl(self._UFFDIO_REGISTER, self._address, self._size, self._REGISTER_MISSING, 0)
        self.view = memoryview(self._memory)[:len(content)]

    def _ioctl(self, request, *fields):
        argument = (ctypes.c_uint64 * len(fields))(*fields)
        if self._libc.ioctl(self._fd, ctypes.c_ulong(request), argument) != 0:
            raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()))

    def wait_for_touch(self):
        assert os.read(self._fd, 32)[0] == self._EVENT_PAGEFAULT

    def fill(self):
        self._ioctl(self._UFFDIO_COPY, self._address, ctypes.addressof(self._content), self._size, 0, 0)
        os.close(self._fd)


def test_two_reads_run_at_once():
    archive = (DATA / "export" / "kinds_point.abc").read_bytes()
    expected = miravel_groom_io.read_bytes(archive)
    held = [HeldPages(archive) for _ in range(2)]
    results = [None] * len(held)

    def convert(index):
        results[index] = miravel_groom_io.read_bytes(held[index].view)

    # Each read stops at its first touch of the archive, inside the conversion, and goes on
    # only once both have stopped there. A read that kept the GIL while stopped would keep the
    # other from starting and this thread from going on: the watchdog ends the run then.
    faulthandler.dump_traceback_later(300, exit=True)
    threads = [threading.Thread(target=convert, args=(i,)) for i in range(len(held))]
    for thread in threads:
        thread.start()
    for pages in held:
        pages.wait_for_touch()
    for pages in held:
        pages.fill()
    for thread in threads:
        thread.join()
    faulthandler.cancel_dump_traceback_later()
    for result in results:
        np.testing.assert_equal(result, expected)


def test_the_example_converts_both_ways(tmp_path):
    example = DATA.parent.parent / "examples" / "groom_from_numpy.py"
    result = subprocess.run([sys.executable, str(example), str(tmp_path)], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    assert (tmp_path / "groom_from_numpy.abc").is_file()
