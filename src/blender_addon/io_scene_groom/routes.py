"""The two ways to a conversion: the Python package miravel_groom_io when it loads in
Blender's Python, else the program miravel_groom_io over JSON documents in a temporary folder.
Both give the same grooms and the same files."""

import os
import shutil
import subprocess
import tempfile

from .groom_values import document_text, parse_document, typed_columns, without_bookkeeping

PROGRAM = "miravel_groom_io"
ERROR_PREFIX = "MIRAVEL_GROOM_IO_ERROR: "


class ConversionError(RuntimeError):
    """A conversion by the program failed; the message is the program's."""


def native_module():
    """The Python package, or None where it cannot load (another Python, no native part)."""
    try:
        import miravel_groom_io
    except ImportError:
        return None
    return miravel_groom_io


def find_program():
    """The program beside the add-on (as the Windows zip carries it), else on PATH."""
    name = PROGRAM + (".exe" if os.name == "nt" else "")
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    if os.path.isfile(beside) and os.access(beside, os.X_OK):
        return beside
    found = shutil.which(PROGRAM)
    if found is None:
        raise ConversionError("Neither the Python package miravel_groom_io nor the program "
                              "miravel_groom_io (beside the add-on or on PATH) was found")
    return found


def run_program(*arguments):
    flags = getattr(subprocess, "CREATE_NO_WINDOW", 0)
    done = subprocess.run([find_program(), *arguments], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, creationflags=flags)
    if done.returncode != 0:
        line = done.stderr.decode("utf-8", "replace").strip()
        raise ConversionError(line[len(ERROR_PREFIX):] if line.startswith(ERROR_PREFIX) else
                              line or f"{PROGRAM} ended with status {done.returncode}")


def _read_file(path):
    with open(path, "rb") as file:
        return file.read()


def read_groom(path):
    """The groom of an archive (.abc) or a groom document (.json), without bookkeeping, its
    columns as numpy arrays. A document takes the way through an archive, so that it is
    checked and rounded as a written archive would be."""
    module = native_module()
    is_document = os.fspath(path).lower().endswith(".json")
    if module is not None:
        if is_document:
            return module.read_bytes(module.write_bytes(parse_document(_read_file(path))), bookkeeping=False)
        return module.read(path, bookkeeping=False)
    with tempfile.TemporaryDirectory(prefix="groom_") as folder:
        if is_document:
            archive = os.path.join(folder, "groom.abc")
            run_program("write", path, archive)
            path = archive
        document = os.path.join(folder, "groom.json")
        run_program("read", path, document)
        return typed_columns(without_bookkeeping(parse_document(_read_file(document))))


def write_archive(groom, path):
    """Writes the groom's archive to path, replacing a file there in one step."""
    module = native_module()
    if module is not None:
        module.write(groom, path, overwrite=True)
        return
    with _staging_folder(path) as folder:
        source = os.path.join(folder, "source.json")
        archive = os.path.join(folder, "groom.abc")
        _write_file(source, document_text(groom))
        run_program("write", source, archive)
        _commit(archive, path)


def write_document(groom, path):
    """Writes the groom document the program's read writes of the groom's archive, byte for
    byte, replacing a file at path in one step."""
    module = native_module()
    with _staging_folder(path) as folder:
        staged = os.path.join(folder, "groom.json")
        if module is not None:
            _write_file(staged, module.document_bytes(groom))
        else:
            source = os.path.join(folder, "source.json")
            archive = os.path.join(folder, "groom.abc")
            _write_file(source, document_text(groom))
            run_program("write", source, archive)
            run_program("read", archive, staged)
        _commit(staged, path)


def _staging_folder(path):
    """A temporary folder beside the destination, so that the rename stays on its file system."""
    return tempfile.TemporaryDirectory(prefix=".groom_", dir=os.path.dirname(os.path.abspath(path)))


def _write_file(path, data):
    with open(path, "wb") as file:
        file.write(data)
        file.flush()
        os.fsync(file.fileno())


def _commit(staged, path):
    if os.path.isdir(path):
        raise IsADirectoryError(f"{path} is a folder")
    os.replace(staged, path)
    if os.name != "nt":
        folder = os.open(os.path.dirname(os.path.abspath(path)), os.O_RDONLY)
        try:
            os.fsync(folder)
        finally:
            os.close(folder)
