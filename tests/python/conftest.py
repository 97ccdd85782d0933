# Shared helpers for the module's tests: the fixture folders, and the program itself, whose
# results the module must reproduce.
import json
import os
import pathlib
import subprocess

import pytest

DATA = pathlib.Path(os.environ.get("MIRAVEL_TEST_DATA", pathlib.Path(__file__).resolve().parent.parent / "data"))
PROGRAM = os.environ.get("MIRAVEL_GROOM_IO_BINARY", "miravel_groom_io")
ERROR_PREFIX = "MIRAVEL_GROOM_IO_ERROR: "


def escaped(message):
    """A message as the program's one error line writes it."""
    return message.replace("\n", "\\n").replace("\r", "\\r")


def run_program(*arguments):
    """Runs the program; returns None on success, else the message of its error line."""
    result = subprocess.run([PROGRAM, *arguments], capture_output=True)
    if result.returncode == 0:
        return None
    line = result.stderr.decode("utf-8", "surrogateescape")
    assert line.startswith(ERROR_PREFIX) and line.endswith("\n"), line
    return line[len(ERROR_PREFIX):-1]


def load_unique(path):
    """json.load of a fixture, or None when an object repeats a name (a dict cannot hold it)."""

    def pairs_to_dict(pairs):
        if len({name for name, _ in pairs}) != len(pairs):
            raise KeyError("repeated name")
        return dict(pairs)

    try:
        with open(path, "rb") as file:
            return json.load(file, object_pairs_hook=pairs_to_dict)
    except KeyError:
        return None


@pytest.fixture
def folder(tmp_path):
    return tmp_path
