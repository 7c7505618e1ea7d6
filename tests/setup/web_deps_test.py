"""scripts/web-deps against an archive that changes under it: a listed version that cannot be
downloaded, one that does not build, and none that does. The archive is a stand-in (apt-cache and
apt-get on PATH serving small sources of our own); the builds are Emscripten's real ones."""

import os
import pathlib
import shutil
import subprocess
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
WEB_DEPS = ROOT / "scripts" / "web-deps"

APT_CACHE = """\
#!/bin/sh
# apt-cache showsrc PACKAGE: the versions the stand-in archive lists.
for v in $(ls "$ARCHIVE/$2"); do printf 'Package: %s\\nVersion: %s\\n\\n' "$2" "$v"; done
"""
APT_GET = """\
#!/bin/sh
# apt-get source -q PACKAGE=VERSION: a version without files answers as a missing one does.
echo "$*" >>"$ARCHIVE/../calls"
package=${3%%=*}; version=${3#*=}
if [ ! -d "$ARCHIVE/$package/$version/src" ]; then
    echo "E: Failed to fetch http://archive/$package.dsc  404  Not Found [IP: 127.0.0.1 80]" >&2
    exit 100
fi
cp -r "$ARCHIVE/$package/$version/src" "./$package-stand-in"
"""
CMAKE_LISTS = """\
cmake_minimum_required(VERSION 3.13)
project(expat C)
add_library(expat STATIC lib/xmlparse.c)
install(TARGETS expat ARCHIVE DESTINATION lib)
"""


class WebDepsFallsBack(unittest.TestCase):
    def setUp(self):
        if shutil.which("emcmake") is None:
            self.skipTest("Emscripten is not installed")
        self.top = pathlib.Path(tempfile.mkdtemp(prefix="akkharin-web-deps-"))
        self.addCleanup(shutil.rmtree, self.top)
        self.archive = self.top / "archive"
        bin_dir = self.top / "bin"
        bin_dir.mkdir()
        for name, text in (("apt-cache", APT_CACHE), ("apt-get", APT_GET)):
            (bin_dir / name).write_text(text)
            (bin_dir / name).chmod(0o755)
        self.env = dict(os.environ, ARCHIVE=str(self.archive),
                        PATH=f"{bin_dir}{os.pathsep}{os.environ['PATH']}")
        self.prefix = self.top / "deps"

    def version(self, version, source=None):
        """A version the archive lists; with source, one it serves: an expat-like tree whose
        lib/xmlparse.c is source."""
        folder = self.archive / "expat" / version
        folder.mkdir(parents=True)
        if source is not None:
            lib = folder / "src" / "expat" / "lib"
            lib.mkdir(parents=True)
            (lib.parent / "CMakeLists.txt").write_text(CMAKE_LISTS)
            (lib / "xmlparse.c").write_text(textwrap.dedent(source))

    def web_deps(self):
        return subprocess.run([str(WEB_DEPS), str(self.prefix), "expat"], env=self.env,
                              capture_output=True, text=True, timeout=600)

    def test_takes_the_newest_version_that_downloads_and_builds(self):
        self.version("9.9-3")  # listed, not served
        self.version("9.9-2", '/* a security update */\n#error "stand-in that does not build"\n')
        self.version("9.9-1", "int xml_parse(void) { return 1; }\n")
        run = self.web_deps()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr.splitlines()[-1],
                         "expat: 9.9-3 cannot be downloaded (E: Failed to fetch "
                         "http://archive/expat.dsc  404  Not Found [IP: 127.0.0.1 80]); "
                         '9.9-2 does not build (xmlparse.c:2: "stand-in that does not build"); '
                         "took 9.9-1")
        library = self.prefix / "lib" / "libexpat.a"
        self.assertTrue(library.is_file())
        marker = (self.prefix / ".built").read_text().splitlines()
        self.assertEqual(marker[0], "expat=9.9-1")

        # A second run with the same listing asks the archive for nothing and builds nothing.
        calls = (self.top / "calls").read_text()
        built_at = library.stat().st_mtime_ns
        again = self.web_deps()
        self.assertEqual((again.returncode, again.stderr), (0, ""))
        self.assertEqual((self.top / "calls").read_text(), calls)
        self.assertEqual(library.stat().st_mtime_ns, built_at)

        # A new version listed is tried on the next run.
        self.version("9.9-4", "int xml_parse(void) { return 4; }\n")
        newer = self.web_deps()
        self.assertEqual((newer.returncode, newer.stderr), (0, ""))
        self.assertEqual((self.prefix / ".built").read_text().splitlines()[0], "expat=9.9-4")

    def test_says_what_it_tried_when_no_version_builds(self):
        self.version("9.9-2", '#error "the newest does not build"\n')
        self.version("9.9-1", "int xml_parse(void) { return undeclared; }\n")
        run = self.web_deps()
        self.assertEqual(run.returncode, 1)
        lines = run.stderr.splitlines()
        self.assertIn("web-deps: no version of expat could be built; tried 9.9-2 9.9-1: "
                      '9.9-2 does not build (xmlparse.c:1: "the newest does not build"); '
                      "9.9-1 does not build (xmlparse.c:1: use of undeclared identifier "
                      "'undeclared')", lines)
        tail = run.stderr[run.stderr.index("the last try's output ends:"):]
        self.assertIn("error: use of undeclared identifier 'undeclared'", tail)
        # Nothing is recorded as built, so the next run tries again.
        self.assertFalse((self.prefix / ".built").exists())


if __name__ == "__main__":
    unittest.main()
