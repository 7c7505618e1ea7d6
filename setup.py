"""The extension akkharin._akkharin, built by CMake from this tree (pyproject.toml says why):
the engine and the module's target alone, for the Python that runs this build."""

import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


def version():
    """The engine's one version, as include/akkharin/version.h declares it."""
    with open(os.path.join(ROOT, "include", "akkharin", "version.h"), encoding="utf-8") as f:
        text = f.read()
    return ".".join(re.search(rf"#define AKKHARIN_VERSION_{part} ([0-9]+)", text).group(1)
                    for part in ("MAJOR", "MINOR", "RELEASE", "BUILD"))


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        # AKKHARIN_WHEEL_BUILD keeps CMake's folder from one build to the next (the tests).
        build = os.environ.get("AKKHARIN_WHEEL_BUILD") or os.path.join(
            os.path.abspath(self.build_temp), "cmake")
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.check_call(["cmake", "-S", ROOT, "-B", build, *generator,
                               "-DCMAKE_BUILD_TYPE=Release", "-DAKKHARIN_TESTS=OFF",
                               f"-DPYTHON_EXECUTABLE={sys.executable}"])
        subprocess.check_call(["cmake", "--build", build, "--target", "akkharin_python",
                               "-j", str(min(os.cpu_count() or 1, 6))])
        made = os.path.join(build, "python", "akkharin")
        [name] = [f for f in os.listdir(made) if f.startswith("_akkharin.") and f.endswith(".so")]
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(made, name), target)


setup(version=version(), ext_modules=[Extension("akkharin._akkharin", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
