# The wheel's native part, built by the project's CMake for the interpreter that runs the
# build; pyproject.toml holds the rest of the package's description.
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(MiravelGroomIO VERSION (\S+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                        "-DMIRAVEL_BUILD_TESTS=OFF", "-DMIRAVEL_BUILD_PYTHON=ON",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "miravel_python",
                        "-j", str(os.cpu_count() or 1)], check=True)
        built = next((build_dir / "python" / "miravel_groom_io").glob("_native*"))
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(version=project_version(),
      ext_modules=[Extension("miravel_groom_io._native", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
