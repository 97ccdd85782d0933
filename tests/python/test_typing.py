# The package's annotations against its behaviour: `mypy --strict` accepts the package itself,
# a realistic script and the example, and refuses what the functions refuse.
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import miravel_groom_io
from conftest import DATA

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLE = DATA.parent.parent / "examples" / "groom_from_numpy.py"


def mypy(tmp_path, *files):
    """Runs mypy --strict over the files, the package found where the tests import it."""
    if subprocess.run([sys.executable, "-c", "import mypy"], capture_output=True).returncode != 0:
        pytest.skip("mypy is not installed (Debian: python3-mypy, brought by scripts/install-deps.sh)")
    environment = dict(os.environ, MYPYPATH=str(pathlib.Path(miravel_groom_io.__file__).parent.parent))
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--cache-dir", str(tmp_path / "cache"),
                           "--no-error-summary", *map(str, files)], capture_output=True, text=True, env=environment,
                          timeout=600)


def test_a_typed_script_and_the_example_pass_mypy_strict_and_run(tmp_path):
    package = pathlib.Path(miravel_groom_io.__file__).parent
    result = mypy(tmp_path, package, HERE / "typed_usage.py", EXAMPLE)
    assert result.returncode == 0, result.stdout + result.stderr
    run = subprocess.run([sys.executable, str(HERE / "typed_usage.py"), str(tmp_path)], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr


def test_mypy_refuses_what_the_functions_refuse(tmp_path):
    script = tmp_path / "wrong.py"
    script.write_text("import types\nimport miravel_groom_io\n"
                      "miravel_groom_io.write(types.MappingProxyType({'positions': []}), 'out.abc')\n"
                      "miravel_groom_io.read_bytes('text')\n"
                      "miravel_groom_io.write({}, 'out.abc', overwrite='yes')\n")
    result = mypy(tmp_path, script)
    assert [line.split(":")[1] for line in result.stdout.splitlines() if ": error:" in line] == ["3", "4", "5"], \
        result.stdout
    for line in script.read_text().splitlines()[2:]:
        with pytest.raises(TypeError):
            exec(line, {"miravel_groom_io": miravel_groom_io, "types": __import__("types")})
    assert not (pathlib.Path.cwd() / "out.abc").exists()
