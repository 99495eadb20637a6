"""The CI scripts on scratch trees: the unity build's manifests and their check, the suite runner,
the test command, the fuzz stage, CI's own start and the layout check."""

import json
import os
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def run(command, cwd=None, env=None):
    # No time limit of its own: on a busy machine a configuration may take minutes (ctest's limit
    # ends a test that hangs).
    return subprocess.run([str(part) for part in command], cwd=cwd, env=env, capture_output=True, text=True)


class ScratchTree(unittest.TestCase):
    def setUp(self):
        self.tree = Path(tempfile.mkdtemp(prefix="vdm_scripts_"))
        self.addCleanup(shutil.rmtree, self.tree)

    def write(self, relative, text, executable=False):
        path = self.tree / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(textwrap.dedent(text))
        if executable:
            path.chmod(path.stat().st_mode | stat.S_IXUSR)
        return path


class UnityManifestCheck(ScratchTree):
    """scripts/check-unity on scratch trees: each manifest must fit its folder, every folder that
    builds a target must have one, and a tree in which it finds no folder fails."""

    LIBRARY = "veldomar_folder_library(vdm_lib)\n"
    FITS = "unit 1\na.cpp\nb.cpp\nalone\nc.cpp\n"

    def check(self, files):
        shutil.rmtree(self.tree, ignore_errors=True)
        self.write("scripts/check-unity", (ROOT / "scripts/check-unity").read_text(), executable=True)
        for relative, text in files.items():
            self.write(relative, text)
        return run([self.tree / "scripts/check-unity"])

    def test_manifests_that_fit_their_folders_pass(self):
        library = {"src/lib/a.cpp": "", "src/lib/b.cpp": "", "src/lib/c.cpp": "",
                   "src/lib/CMakeLists.txt": self.LIBRARY, "src/lib/unity-units.txt": self.FITS}
        cases = [
            ("a library folder", library),
            ("a file added that no unit names", {**library, "src/lib/aa.cpp": ""}),
            ("a test folder", {"tests/lib/CMakeLists.txt": "veldomar_folder_test(test_lib DEPS vdm_lib)\n",
                               "tests/lib/a.cpp": "", "tests/lib/unity-units.txt": "# units\nunit x\na.cpp\n"}),
        ]
        for what, files in cases:
            with self.subTest(what):
                result = self.check(files)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn(", 0 problems", result.stdout)

    def test_a_manifest_that_does_not_fit_or_a_folder_without_one_fails_naming_it(self):
        sources = {"src/lib/a.cpp": "", "src/lib/b.cpp": "", "src/lib/c.cpp": "",
                   "src/lib/CMakeLists.txt": self.LIBRARY}
        manifest = "src/lib/unity-units.txt"
        cases = [
            ("a unit names a file renamed or removed", {manifest: "unit 1\na.cpp\ngone.cpp\n"},
             "src/lib/unity-units.txt:3: gone.cpp is not in lib/"),
            ("a file in two units", {manifest: "unit 1\na.cpp\nb.cpp\nunit 2\nb.cpp\n"},
             "src/lib/unity-units.txt:5: b.cpp is named twice"),
            ("a file in a unit and alone", {manifest: "unit 1\na.cpp\nalone\na.cpp\n"}, "a.cpp is named twice"),
            ("a unit started twice", {manifest: "unit 1\na.cpp\nunit 1\nb.cpp\n"}, "unit 1 is started twice"),
            ("a unit of no file", {manifest: "unit 1\nunit 2\na.cpp\n"}, "unit 1 names no file"),
            ("a file before any unit", {manifest: "a.cpp\n"}, "\"a.cpp\" is neither"),
            ("a folder without a manifest", {}, "src/lib/: builds a target of its .cpp files but has no unity-units.txt"),
            ("a library declared in another form", {"src/lib/CMakeLists.txt": "if(TRUE)\n  veldomar_library (\n"
                                                    "    vdm_lib GUI\n    SOURCES a.cpp b.cpp)\nendif()\n"},
             "src/lib/: builds a target of its .cpp files but has no unity-units.txt"),
            ("a test folder without a manifest", {manifest: self.FITS, "tests/lib/CMakeLists.txt":
                                                  "veldomar_folder_test(test_lib\n  DEPS vdm_lib)\n",
                                                  "tests/lib/a_test.cpp": ""},
             "tests/lib/: builds a target"),
            ("a test file in a subfolder without a CMakeLists.txt", {manifest: self.FITS,
                                                                     "tests/helpers/more/a_test.cpp": ""},
             "tests/helpers/more/: holds a_test.cpp but no CMakeLists.txt: nothing builds them"),
            ("a library file in a subfolder without one", {manifest: self.FITS, "src/lib/part/p.cpp": "",
                                                          "src/lib/part/q.cpp": ""},
             "src/lib/part/: holds p.cpp, q.cpp but no CMakeLists.txt"),
            ("a manifest in a folder that builds nothing", {manifest: self.FITS, "src/other/unity-units.txt":
                                                            "unit 1\nx.cpp\n", "src/other/x.cpp": ""},
             "src/other/unity-units.txt: src/other/ builds no library or test program"),
        ]
        for what, files, message in cases:
            with self.subTest(what):
                result = self.check({**sources, **files})
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(message, result.stdout)

    def test_one_class_or_inline_function_defined_in_two_files_fails_naming_both(self):
        library = {"src/lib/a.cpp": "", "src/lib/b.cpp": "", "src/lib/c.cpp": "",
                   "src/lib/CMakeLists.txt": self.LIBRARY, "src/lib/unity-units.txt": self.FITS}
        shared = ("#pragma once\nnamespace vdm::filetrans {\n\nclass EngineTest : public ::testing::Test {\n"
                  " protected:\n  int runs_ = 0;\n};\n\ninline int twice(int v) { return 2 * v; }\n\n"
                  "}  // namespace vdm::filetrans\n")
        fixture = "namespace vdm {\nnamespace filetrans {\n\nclass EngineTest : public ::testing::Test {};\n\n" \
                  "}  // namespace filetrans\n}  // namespace vdm\n"
        helper = "namespace vdm::filetrans {\ninline int twice(int value) { return 3 * value; }\n}  // namespace vdm::filetrans\n"
        own = "namespace vdm::filetrans {\nnamespace {\n\nclass EngineTest {};\ninline int twice(int v) { return v; }\n\n" \
              "}  // namespace\n}  // namespace vdm::filetrans\n"
        overload = "namespace vdm::filetrans {\ninline int twice(double v) { return 2 * v; }\n}  // namespace vdm::filetrans\n"
        cases = [
            ("a fixture of a shared header's name and namespace", {"src/lib/a.cpp": fixture},
             "vdm::filetrans::EngineTest: one class defined in src/lib/a.cpp:4 and tests/shared.h:4"),
            ("an inline function of one name and signature", {"src/lib/b.cpp": helper},
             "vdm::filetrans::twice(int): one inline function defined in src/lib/b.cpp:2 and tests/shared.h:9"),
            ("a file's own in an anonymous namespace", {"src/lib/a.cpp": own}, None),
            ("an overload of other parameters", {"src/lib/a.cpp": overload}, None),
        ]
        for what, files, message in cases:
            with self.subTest(what):
                result = self.check({**library, "tests/shared.h": shared, **files})
                self.assertEqual(result.returncode, 1 if message else 0, result.stdout + result.stderr)
                if message:
                    self.assertIn(message, result.stdout)

    def test_a_tree_in_which_it_finds_no_folder_fails(self):
        cases = [("an empty tree", {}),
                 ("folders that build nothing through the project's functions",
                  {"src/lib/CMakeLists.txt": "# veldomar_folder_library(vdm_lib)\nadd_library(lib a.cpp)\n",
                   "src/lib/a.cpp": ""})]
        for what, files in cases:
            with self.subTest(what):
                result = self.check(files)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn("no folder", result.stdout)


class UnityUnitsWriter(ScratchTree):
    """scripts/unity-units regroups a folder sixteen to a unit in sorted order, keeping its comment and
    its `alone` section, less the files that are gone."""

    def test_a_fresh_grouping_keeps_the_files_meant_to_stay_alone(self):
        for index in range(20):
            self.write(f"lib/f{index:02}.cpp", "")
        self.write("lib/unity-units.txt", "# my comment\nunit 1\nf00.cpp\nalone\n# own flags\nf05.cpp\ngone.cpp\n")
        result = run([ROOT / "scripts/unity-units", self.tree / "lib"])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("gone.cpp is gone", result.stderr)
        files = [f"f{index:02}.cpp" for index in range(20) if index != 5]
        self.assertEqual((self.tree / "lib/unity-units.txt").read_text(),
                         "# my comment\nunit 1\n" + "\n".join(files[:16]) + "\nunit 2\n" + "\n".join(files[16:]) +
                         "\nalone\n# own flags\nf05.cpp\n")


class PlantedFiles(unittest.TestCase):
    """Files added to a copy of the project's own tree, configured as scripts/build does (without
    the precompiled headers, which change no unit): every unit of the unity build keeps its content,
    every added file is compiled on its own, and a manifest that names a file the folder no longer
    holds fails the configuration naming the file."""

    @classmethod
    def configure(cls):
        return run(["cmake", "-S", cls.tree, "-B", cls.tree / "build", "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG",
                    "-DVELDOMAR_UNITY=ON", "-DVELDOMAR_TEST_UNITY=ON", "-DVELDOMAR_TEST_FLAGS=-O1",
                    "-DVELDOMAR_BENCH=OFF", "-DVELDOMAR_WERROR=ON"])

    @classmethod
    def units(cls):
        build = cls.tree / "build"
        return {path.relative_to(build): path.read_text() for path in build.rglob("Unity/*.cxx")}

    @classmethod
    def setUpClass(cls):
        cls.tree = Path(tempfile.mkdtemp(prefix="vdm_scripts_"))
        cls.addClassCleanup(shutil.rmtree, cls.tree)
        for part in ("CMakeLists.txt", "cmake", "src", "tests", "data"):
            source = ROOT / part
            if source.is_dir():
                shutil.copytree(source, cls.tree / part, ignore=shutil.ignore_patterns("build*", "__pycache__"))
            else:
                shutil.copy2(source, cls.tree / part)
        result = cls.configure()
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)
        cls.before = cls.units()

    def compile_commands(self):
        """The compile command of each source compiled on its own, by its path."""
        entries = json.loads((self.tree / "build/compile_commands.json").read_text())
        return {Path(entry["file"]): entry for entry in entries}

    def plant(self):
        """The files of the case: a local function of the name and signature of one in a header of the
        folder (filetrans/textparts.h, which files of its units include), the same inline function in two new files, new test files, and a file at the head, in
        the middle and at the end of every unity-built folder."""
        planted = {
            "src/filetrans/csvreader2.cpp": "namespace vdm::filetrans {\n"
                                            "namespace {\nbool isSign(char c) { return c == '+'; }\n}  // namespace\n"
                                            "bool csvSign2(char c) { return isSign(c); }\n}  // namespace vdm::filetrans\n",
            "src/helpers/twice_a.cpp": "namespace vdm {\ninline int twice(int v) { return 2 * v; }\n"
                                       "int twiceA(int v) { return twice(v); }\n}  // namespace vdm\n",
            "src/helpers/twice_b.cpp": "namespace vdm {\ninline int twice(int v) { return 2 * v; }\n"
                                       "int twiceB(int v) { return twice(v); }\n}  // namespace vdm\n",
            "tests/helpers/added_test.cpp": "#include <gtest/gtest.h>\nnamespace {\nstruct FakeWindow {\n  int size = 0;\n};\n"
                                            "}  // namespace\nTEST(Added, Window) { EXPECT_EQ(FakeWindow{}.size, 0); }\n",
            "tests/graphics/aaa_empty.cpp": "",
        }
        for manifest in sorted(self.tree.glob("*/**/unity-units.txt")):
            names = sorted(path.stem for path in manifest.parent.glob("*.cpp"))
            folder = manifest.parent.relative_to(self.tree)
            for name in ("aaa_head", names[len(names) // 2] + "_middle", "zzz_end"):
                planted[f"{folder}/{name}.cpp"] = "// added\n"
        for relative, text in planted.items():
            path = self.tree / relative
            path.write_text(text)
            self.addCleanup(path.unlink)
        return planted

    def test_added_files_change_no_unit_and_compile_alone(self):
        self.assertTrue(self.before)
        planted = self.plant()
        result = self.configure()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        after = self.units()
        changed = [str(unit) for unit in after if after[unit] != self.before.get(unit)]
        self.assertEqual(changed, [])
        commands = self.compile_commands()
        self.assertEqual(sorted(relative for relative in planted if self.tree / relative in commands), sorted(planted))
        # The library files of the case and the test file compile as they stand, alone (syntax only).
        for relative in ("src/filetrans/csvreader2.cpp", "src/helpers/twice_a.cpp", "src/helpers/twice_b.cpp",
                         "tests/helpers/added_test.cpp"):
            with self.subTest(relative):
                entry = commands[self.tree / relative]
                command, skip = [], False
                for argument in shlex.split(entry["command"]):
                    if skip or argument in ("-o", "-MT", "-MF"):
                        skip = not skip
                    elif argument not in ("-c", "-MD"):
                        command.append(argument)
                result = run(command + ["-fsyntax-only"], cwd=entry["directory"])
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_folder_is_built_because_it_is_there_and_one_nothing_builds_fails(self):
        """A new library folder that the list of library folders does not name and a test folder
        nested in another whose CMakeLists.txt does not add it are built; a test file in a subfolder
        without a CMakeLists.txt fails the configuration, naming it."""
        new_folders = ("src/newpart", "tests/zelkor/newprobe", "tests/helpers/more")
        for folder in new_folders:
            self.addCleanup(shutil.rmtree, self.tree / folder, ignore_errors=True)
            self.addCleanup(shutil.rmtree, self.tree / "build" / folder, ignore_errors=True)
        added = {
            "src/newpart/CMakeLists.txt": "veldomar_folder_library(vdm_newpart DEPS vdm_helpers)\n",
            "src/newpart/unity-units.txt": "unit 1\na.cpp\nb.cpp\n",
            "src/newpart/a.cpp": "int newpartA() { return 1; }\n",
            "src/newpart/b.cpp": "int newpartB() { return 2; }\n",
            "tests/zelkor/newprobe/CMakeLists.txt": "veldomar_folder_test(test_zelkor_newprobe DEPS vdm_zelkor)\n",
            "tests/zelkor/newprobe/unity-units.txt": "unit 1\nprobe_test.cpp\n",
            "tests/zelkor/newprobe/probe_test.cpp": "#include <gtest/gtest.h>\nTEST(NewProbe, Runs) {}\n",
        }
        for relative, text in added.items():
            (self.tree / relative).parent.mkdir(parents=True, exist_ok=True)
            (self.tree / relative).write_text(text)
        result = self.configure()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        built = [str(unit) for unit in self.units()]
        for folder, target in (("src/newpart", "vdm_newpart"), ("tests/zelkor/newprobe", "test_zelkor_newprobe")):
            with self.subTest(folder):
                self.assertIn(f"{folder}/CMakeFiles/{target}.dir/Unity/unity_1_cxx.cxx", built)

        (self.tree / "tests/helpers/more").mkdir()
        (self.tree / "tests/helpers/more/a_test.cpp").write_text("#include <gtest/gtest.h>\nTEST(More, Runs) {}\n")
        result = self.configure()
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("tests/helpers/more/ holds a_test.cpp but no CMakeLists.txt: nothing builds them",
                      " ".join(result.stderr.split()))

    def test_a_manifest_naming_a_file_the_folder_no_longer_holds_fails_the_configuration(self):
        folder = self.tree / "src/filetrans"
        first = next(line for line in (folder / "unity-units.txt").read_text().splitlines() if line.endswith(".cpp"))
        original = (folder / first).read_text()
        cases = [("renamed", lambda: (folder / first).rename(folder / "renamed.cpp")),
                 ("removed", lambda: (folder / first).unlink())]
        for what, change in cases:
            with self.subTest(what):
                change()
                try:
                    result = self.configure()
                finally:
                    (folder / "renamed.cpp").unlink(missing_ok=True)
                    (folder / first).write_text(original)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(f"src/filetrans/unity-units.txt: {first} is not a source of vdm_filetrans",
                              " ".join(result.stderr.split()))


FAKE_GTEST = '''\
#!/usr/bin/env python3
# Stands in for a GoogleTest program: runs the tests its filter names, less SKIP_ONE of them.
import os, sys
names = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--gtest_filter=")][0].split(":")
ran = len(names) - int(os.environ.get("SKIP_ONE", "0"))
print(f"[==========] {ran} tests from 1 test suite ran. (0 ms total)")
print(f"[  PASSED  ] {ran} tests.")
'''


class SuiteRunner(ScratchTree):
    """.ci/suites over a build tree whose ctest file lists two tests of one suite."""

    def setUp(self):
        super().setUp()
        program = self.write("build/fake_test", FAKE_GTEST, executable=True)
        lines = []
        for name in ("Suite.One", "Suite.Two"):
            lines.append(f'add_test([=[{name}]=] "{program}" "--gtest_filter={name}")')
            lines.append(f'set_tests_properties([=[{name}]=] PROPERTIES LABELS "core")')
        self.write("build/CTestTestfile.cmake", "\n".join(lines) + "\n")

    def suites(self, *selection, skip_one="0"):
        env = dict(os.environ, SKIP_ONE=skip_one)
        return run([sys.executable, ROOT / ".ci/suites", self.tree / "build", *selection, "--jobs", "1"], env=env)

    def test_runs_every_listed_test(self):
        result = self.suites("-L", "core")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("2 tests in 1 suites, 0 suites failed", result.stdout)

    def test_a_selection_of_no_test_fails(self):
        result = self.suites("-L", "no_such_label")
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("no test", result.stdout)

    def test_the_shards_of_a_slow_suite_run_in_processes_of_their_own(self):
        program = self.tree / "build/fake_test"
        lines = []
        for name, cost in (("Quick.One", 1), ("Quick.Two", 1), ("Shards/Sweep.Walk/0", 1000),
                           ("Shards/Sweep.Walk/1", 1000)):
            lines.append(f'add_test([=[{name}]=] "{program}" "--gtest_filter={name}")')
            lines.append(f'set_tests_properties([=[{name}]=] PROPERTIES LABELS "core" COST {cost})')
        self.write("build/CTestTestfile.cmake", "\n".join(lines) + "\n")
        result = self.suites("-L", "core")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("4 tests in 3 suites, 0 suites failed", result.stdout)
        for run in ("Shards/Sweep.Walk/0 (1 tests", "Shards/Sweep.Walk/1 (1 tests", "Quick (2 tests"):
            with self.subTest(run):
                self.assertIn(run, result.stdout)

    def test_a_test_program_that_was_not_built_is_named_with_a_reason(self):
        # What gtest_discover_tests leaves when the program's list of tests was never written.
        self.write("build/CTestTestfile.cmake", "add_test(test_gone_NOT_BUILT test_gone_NOT_BUILT)\n")
        result = self.suites()
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        self.assertIn("test_gone_NOT_BUILT has no program to run: build its test target first", result.stderr)

    def test_a_suite_that_ran_fewer_tests_than_it_was_given_fails(self):
        result = self.suites("-L", "core", skip_one="1")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("ran 1 of its 2 tests", result.stdout)


class StagesThatRunNothing(ScratchTree):
    def test_fuzz_stage_without_a_target_fails(self):
        (self.tree / "build-fuzz/fuzz").mkdir(parents=True)
        self.write("build-fuzz/fuzz/fuzz_notes.txt", "not a program\n")
        result = run([ROOT / ".ci/fuzz", self.tree / "build-fuzz", "1"])
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("no fuzz target", result.stdout)

    def test_fuzz_target_that_runs_no_input_fails(self):
        cases = [("a target that says nothing of its runs", "", 1),
                 ("a target done after no run", "Done 0 runs in 0 second(s)", 1),
                 ("a target that ran inputs", "#2\tINITED cov: 1\nDone 1341 runs in 1 second(s)", 0)]
        for what, output, status in cases:
            with self.subTest(what):
                shutil.rmtree(self.tree / "build-fuzz", ignore_errors=True)
                self.write("build-fuzz/fuzz/fuzz_reader", f"#!/bin/sh\nprintf '%b\\n' '{output}'\n", executable=True)
                result = run([ROOT / ".ci/fuzz", self.tree / "build-fuzz", "1"])
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                if status:
                    self.assertIn("fuzz_reader ran no input", result.stdout)

    def test_test_command_that_finds_no_test_fails(self):
        self.write("scripts/test", (ROOT / "scripts/test").read_text(), executable=True)
        self.write("scripts/deps", "#!/bin/sh\n", executable=True)
        # A build whose ctest file registers no test.
        self.write("scripts/build", "#!/bin/sh\nmkdir -p build && : > build/CTestTestfile.cmake\n", executable=True)
        result = run([self.tree / "scripts/test"])
        self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("No tests were found", result.stdout + result.stderr)

    def test_ci_without_the_fuzz_build_fails_before_any_stage(self):
        for relative in (".ci/run", ".ci/suites", ".ci/fuzz", "scripts/check-unity"):
            (self.tree / relative).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / relative, self.tree / relative)
        # A deps script that would show a stage had started.
        self.write("scripts/deps", "#!/bin/sh\necho started\n", executable=True)
        result = run([self.tree / ".ci/run"])
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("fuzz/CMakeLists.txt is missing", result.stderr)
        self.assertNotIn("started", result.stdout)

    def test_layout_check_outside_a_checkout_checks_the_files(self):
        shutil.copy2(ROOT / ".clang-format", self.tree / ".clang-format")
        (self.tree / "scripts").mkdir()
        shutil.copy2(ROOT / "scripts/format", self.tree / "scripts/format")
        env = dict(os.environ, GIT_CEILING_DIRECTORIES=str(self.tree.parent))
        cases = [("no file at all", None, 1), ("a file laid out", "int f() { return 1; }\n", 0),
                 ("a file laid out otherwise", "int  f( ){return 1;}\n", 1)]
        for what, text, status in cases:
            with self.subTest(what):
                source = self.tree / "src/lib/a.cpp"
                if text is None:
                    source.unlink(missing_ok=True)
                else:
                    self.write("src/lib/a.cpp", text)
                result = run([self.tree / "scripts/format", "--check"], env=env)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                if status == 1 and text is not None:
                    self.assertIn("src/lib/a.cpp", result.stdout)



class BuildsBeside(ScratchTree):
    """.ci/run's sanitizer and fuzz builds, run beside the README's build and tests, on a tree whose
    stages and cmake are stand-ins: each stand-in build records its priority and, where told, fails
    or waits until it is ended."""

    CMAKE = """\
        #!/usr/bin/env python3
        import os, sys, time
        args = sys.argv[1:]
        if "--build" not in args:
            os.makedirs(args[args.index("-B") + 1], exist_ok=True)
            sys.exit(0)
        folder = args[args.index("--build") + 1]
        with open(os.path.join(folder, "built"), "a") as out:
            out.write(f"{os.getpid()} {os.nice(0)} {os.sched_getscheduler(0)}\\n")
        if folder in os.environ.get("FAIL", ""):
            print(f"{folder}: planted compile error")
            sys.exit(1)
        if folder in os.environ.get("HOLD", ""):
            # Held until the script ends it (ctest's limit ends the test should it never).
            while True:
                time.sleep(1)
        """

    def ci(self, readme_stage="exit 0", **env):
        shutil.copy2(ROOT / ".ci/run", self.write(".ci/run", ""))
        for stand_in in ("scripts/deps", "scripts/format", "scripts/check-unity", ".ci/fuzz"):
            self.write(stand_in, "#!/bin/sh\n", executable=True)
        self.write(".ci/suites", "import sys\n")
        self.write("fuzz/CMakeLists.txt", "")
        self.write("scripts/test", f"#!/bin/sh\n{readme_stage}\n", executable=True)
        self.write("bin/cmake", self.CMAKE, executable=True)
        path = f"{self.tree / 'bin'}:{os.environ['PATH']}"
        return run([self.tree / ".ci/run"], cwd=self.tree, env=dict(os.environ, PATH=path, **env))

    def builds(self, folder):
        built = self.tree / folder / "built"
        return [line.split() for line in built.read_text().splitlines()] if built.exists() else []

    def test_the_builds_run_beside_at_the_lowest_priority_and_their_stages_build_what_is_left(self):
        result = self.ci()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        for folder, name in (("build-asan", "sanitizer build"), ("build-fuzz", "fuzz build")):
            with self.subTest(folder):
                # Beside under the idle policy at niceness 19, then once more in the stage, at the
                # script's own priority.
                own = [str(os.nice(0)), str(os.sched_getscheduler(0))]
                self.assertEqual([priority for _, *priority in self.builds(folder)],
                                 [["19", str(os.SCHED_IDLE)], own])
                self.assertIn(f"== {name}, what is left", result.stdout)
                self.assertIn(f"-- {name} beside:", result.stdout)

    def test_a_build_beside_that_fails_shows_its_error_in_its_stage_and_fails_ci(self):
        result = self.ci(FAIL="build-asan")
        self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
        stage = result.stdout[result.stdout.index("== sanitizer build, what is left"):]
        self.assertIn("build-asan: planted compile error", stage)
        self.assertNotIn("== sanitizer non-GUI tests", result.stdout)

    def test_a_failing_stage_ends_the_builds_beside(self):
        # The README's stage fails once the sanitizer build beside has started.
        result = self.ci(readme_stage="until [ -s build-asan/built ]; do sleep 0.1; done; exit 1", HOLD="build-asan")
        self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
        pid = int(self.builds("build-asan")[0][0])
        # Ended: gone, or a zombie not yet collected (no wait of its own: ctest's limit ends a hang).
        while True:
            try:
                state = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
            except FileNotFoundError:
                break
            if state in ("Z", "X"):
                break
            time.sleep(0.1)
        self.assertEqual(self.builds("build-fuzz"), [])


if __name__ == "__main__":
    unittest.main()
