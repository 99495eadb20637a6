"""The build's whole-folder units and what they catch on a copy of the tree, and the CI scripts on
scratch trees: the suite runner, the test command, the fuzz stage, CI's own start and the layout
check."""

import json
import os
import re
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


class WholeFolderUnits(unittest.TestCase):
    """A copy of the project's own tree, configured as scripts/build does (without the precompiled
    headers, which change no unit): each library and test folder compiles as one unit of all its
    .cpp files and of every header its program may hold, so a file added, renamed or removed changes
    only the unit's list; two definitions of one name fail that unit naming both places; a .cpp file
    nothing builds fails the configuration naming it."""

    @classmethod
    def configure(cls):
        return run(["cmake", "-S", cls.tree, "-B", cls.tree / "build", "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG",
                    "-DVELDOMAR_UNITY=ON", "-DVELDOMAR_TEST_UNITY=ON", "-DVELDOMAR_TEST_FLAGS=-O1",
                    "-DVELDOMAR_WERROR=ON"])

    @classmethod
    def setUpClass(cls):
        cls.tree = Path(tempfile.mkdtemp(prefix="vdm_scripts_"))
        cls.addClassCleanup(shutil.rmtree, cls.tree)
        for part in ("CMakeLists.txt", "cmake", "src", "tests", "data", "bench"):
            source = ROOT / part
            if source.is_dir():
                shutil.copytree(source, cls.tree / part, ignore=shutil.ignore_patterns("build*", "__pycache__"))
            else:
                shutil.copy2(source, cls.tree / part)
        result = cls.configure()
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)

    def plant(self, files):
        for relative, text in files.items():
            path = self.tree / relative
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
            self.addCleanup(path.unlink)

    def units(self):
        """The files each unit includes, by the folder whose target it builds."""
        build = self.tree / "build"
        found = {}
        for unit in build.rglob("Unity/*.cxx"):
            folder = unit.parent.parent.parent.parent.relative_to(build)
            included = re.findall(r'^#include "(.*)"$', unit.read_text(), re.MULTILINE)
            found.setdefault(str(folder), []).append(included)
        return found

    def unit_compiles(self, folder):
        """Compiles the one unit of the target of `folder` (syntax only); the compiler's result."""
        entries = json.loads((self.tree / "build/compile_commands.json").read_text())
        entry = next(entry for entry in entries if "/Unity/" in entry["file"] and
                     Path(entry["file"]).parent.parent.parent.parent == self.tree / "build" / folder)
        command, skip = [], False
        for argument in shlex.split(entry["command"]):
            if skip or argument in ("-o", "-MT", "-MF"):
                skip = not skip
            elif argument not in ("-c", "-MD"):
                command.append(argument)
        return run(command + ["-fsyntax-only"], cwd=entry["directory"])

    def test_each_folder_is_one_unit_of_all_its_files_whatever_is_added_or_renamed(self):
        planted = {"tests/graphics/aaa_empty.cpp": "", "src/helpers/zzz_end.cpp": "// added\n"}
        self.plant(planted)
        renamed = self.tree / "tests/nmea/test_nmea.cpp"
        renamed.rename(renamed.with_name("nmea_renamed_test.cpp"))
        self.addCleanup(renamed.with_name("nmea_renamed_test.cpp").rename, renamed)
        result = self.configure()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        units = self.units()
        folders = sorted({str(cmake.parent.relative_to(self.tree)) for top in ("src", "tests")
                          for cmake in (self.tree / top).rglob("CMakeLists.txt") if any(cmake.parent.glob("*.cpp"))})
        self.assertIn("tests/zelkor/sweep", folders)
        for folder in folders:
            with self.subTest(folder):
                self.assertEqual(len(units.get(folder, [])), 1, units.get(folder))
                included = units[folder][0]
                # A file compiled with options of its own (graphics/fractal.cpp) stands outside.
                own = {str(path) for path in (self.tree / folder).glob("*.cpp")} - {str(self.tree / "src/graphics/fractal.cpp")}
                # Every file of the folder; a file the build generates or one of another folder may join.
                self.assertEqual(sorted(own - set(included)), [])
                self.assertTrue(any(path.endswith("_all_headers.cpp") for path in included))

    def test_one_name_defined_twice_fails_the_unit_naming_both_places(self):
        """The folder of a small test program: a clash of two of its files' own names, and the three
        forms of a twin a scan of lines missed (a return type on its own line, an inline variable,
        parameters wrapped), each in a header of the library and a file or header of the test; a
        fixture named as one of another test program is no clash."""
        twice = "namespace {\nint rows(int v) { return v; }\n}  // namespace\n"
        wrapped = ("#include <string>\nnamespace vdm::test {\ninline void copyData(const std::string& from,\n"
                   "                     const std::string& to) {\n  (void)from;\n  (void)to;\n}\n}  // namespace vdm::test\n")
        cases = [
            ("two files of one folder with one name of their own",
             {"tests/nmea/a_test.cpp": twice, "tests/nmea/b_test.cpp": twice},
             ["tests/nmea/a_test.cpp:2", "tests/nmea/b_test.cpp:2"]),
            ("an inline function whose return type stands on its own line",
             {"src/gps/nmea/rows_a.h": "#pragma once\nnamespace vdm {\ninline int\nrowsOf() { return 2; }\n}  // namespace vdm\n",
              "tests/nmea/rows_b.h": "#pragma once\nnamespace vdm {\ninline int\nrowsOf()\n{\n  return 3;\n}\n}  // namespace vdm\n"},
             ["src/gps/nmea/rows_a.h:4", "tests/nmea/rows_b.h:4"]),
            ("an inline variable",
             {"src/gps/nmea/limit_a.h": "#pragma once\nnamespace vdm {\ninline int kRows = 2;\n}  // namespace vdm\n",
              "tests/nmea/limit_b.cpp": "namespace vdm {\ninline int kRows = 3;\n}  // namespace vdm\n"},
             ["src/gps/nmea/limit_a.h:3", "tests/nmea/limit_b.cpp:2"]),
            ("a twin with wrapped parameters",
             {"tests/nmea/copy_a.h": "#pragma once\n" + wrapped, "tests/nmea/copy_b_test.cpp": wrapped},
             ["tests/nmea/copy_a.h:4", "tests/nmea/copy_b_test.cpp:3"]),
        ]
        fixture = {"tests/nmea/fixture_test.cpp": "namespace vdm::test {\nclass EngineTest {};\n}  // namespace vdm::test\n",
                   "tests/serial/fixture_test.cpp": "namespace vdm::test {\nclass EngineTest {\n  int runs = 0;\n};\n}  // namespace vdm::test\n"}
        self.plant(fixture)
        self.assertEqual(self.configure().returncode, 0)
        result = self.unit_compiles("tests/nmea")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        for _, files, _ in cases:
            self.plant(files)
        self.assertEqual(self.configure().returncode, 0)
        result = self.unit_compiles("tests/nmea")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertNotIn("EngineTest", result.stderr)
        for what, _, places in cases:
            with self.subTest(what):
                for place in places:
                    self.assertIn(f"{self.tree / place}:", result.stderr)

    def test_a_file_that_compiles_only_behind_its_neighbour_fails_alone(self):
        """A file that uses a helper of the file in front of it in its unit: the unit compiles, the
        check of each file alone (.ci/alone, in CI after the build) names the file and the name."""
        self.plant({
            "tests/nmea/a_helper_test.cpp": "namespace vdm {\nnamespace {\nint rowsOf() { return 2; }\n}  // namespace\n"
                                            "int rows() { return rowsOf(); }\n}  // namespace vdm\n",
            "tests/nmea/b_user_test.cpp": "namespace vdm {\nnamespace {\nint twice() { return 2 * rowsOf(); }\n"
                                          "}  // namespace\nint both() { return twice(); }\n}  // namespace vdm\n",
        })
        self.assertEqual(self.configure().returncode, 0)
        result = self.unit_compiles("tests/nmea")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        alone = [ROOT / ".ci/alone", self.tree / "build", "--jobs", "2"]
        user = self.tree / "tests/nmea/b_user_test.cpp"
        cases = [("the file that needs its neighbour", user, 1, [f"{user}:3:", "rowsOf", "was not declared"]),
                 ("the file that is whole", self.tree / "tests/nmea/a_helper_test.cpp", 0, ["1 files, 0 failed"]),
                 ("a file no unit compiles", self.tree / "src/main.cpp", 1, ["alone: no file to check"])]
        for what, path, status, said in cases:
            with self.subTest(what):
                result = run(alone + [path])
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                for text in said:
                    self.assertIn(text, result.stdout)

    def test_a_cpp_file_nothing_builds_fails_the_configuration_naming_it(self):
        cases = [("a file beside main.cpp", "src/extra.cpp", "src/extra.cpp is compiled by no target of src/"),
                 ("a benchmark without a program", "bench/bench_more.cpp",
                  "bench/bench_more.cpp is compiled by no target of bench/"),
                 ("a test file in a subfolder without a CMakeLists.txt", "tests/helpers/more/a_test.cpp",
                  "tests/helpers/more/ holds a_test.cpp but no CMakeLists.txt: nothing builds them")]
        for what, relative, message in cases:
            with self.subTest(what):
                path = self.tree / relative
                path.parent.mkdir(exist_ok=True)
                path.write_text("int unbuilt() { return 1; }\n")
                try:
                    result = self.configure()
                finally:
                    path.unlink()
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(message, " ".join(result.stderr.split()))

    def test_a_folder_is_built_because_it_is_there(self):
        """A new library folder that the list of library folders does not name and a test folder
        nested in another whose CMakeLists.txt does not add it are built."""
        new_folders = ("src/newpart", "tests/zelkor/newprobe")
        for folder in new_folders:
            self.addCleanup(shutil.rmtree, self.tree / folder, ignore_errors=True)
            self.addCleanup(shutil.rmtree, self.tree / "build" / folder, ignore_errors=True)
        self.plant({
            "src/newpart/CMakeLists.txt": "veldomar_folder_library(vdm_newpart DEPS vdm_helpers)\n",
            "src/newpart/a.cpp": "int newpartA() { return 1; }\n",
            "src/newpart/b.cpp": "int newpartB() { return 2; }\n",
            "tests/zelkor/newprobe/CMakeLists.txt": "veldomar_folder_test(test_zelkor_newprobe DEPS vdm_zelkor)\n",
            "tests/zelkor/newprobe/probe_test.cpp": "#include <gtest/gtest.h>\nTEST(NewProbe, Runs) {}\n",
        })
        result = self.configure()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        units = self.units()
        for folder in new_folders:
            with self.subTest(folder):
                self.assertEqual(len(units.get(folder, [])), 1)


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


class FilesOfAChangeAlone(ScratchTree):
    """.ci/alone --changed in a checkout whose .ci/proved names the last tree CI proved, over a build
    of two units made by ninja (so that its deps log records what each unit read): of a unit's files
    it compiles alone those that differ from that tree, committed or not, and those that include a
    file that does, however deep."""

    PROVED = {
        "lib/a.h": '#pragma once\n#include "b.h"\n',
        "lib/b.h": '#pragma once\n#include "textparts.h"\ninline int twice(int v) { return 2 * v; }\n',
        "lib/textparts.h": "#pragma once\ninline int pastBlanks(int v) { return v + 1; }\n",
        "lib/a_helper.cpp": '#include "textparts.h"\nnamespace {\nint rowsOf() { return pastBlanks(0); }\n'
                            "}  // namespace\nint a() { return rowsOf(); }\n",
        "lib/d_user.cpp": '#include "a.h"\nint d() { return twice(pastBlanks(1)); }\n',
        "other/e.cpp": "int e() { return 5; }\n",
        "other/f.cpp": "int f() { return 6; }\n",
        "README.md": "A tree.\n",
    }

    def checkout(self):
        """A fresh checkout of the proved tree, .ci/proved naming it in the commit on top."""
        self.setUp()
        shutil.copy2(ROOT / ".ci/alone", self.write(".ci/alone", ""))
        for relative, text in self.PROVED.items():
            self.write(relative, text)
        self.git("init", "-q")
        self.commit("the tree CI proved")
        self.write(".ci/proved", self.git("rev-parse", "HEAD"))
        self.commit("CI proved the tree before")

    def git(self, *arguments):
        result = run(["git", "-c", "user.name=CI", "-c", "user.email=ci@localhost", *arguments], cwd=self.tree)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result.stdout

    def commit(self, message):
        self.git("add", "-A")
        self.git("commit", "-q", "-m", message)

    def alone(self, deps_log=True):
        """Writes each folder's unit of its .cpp files, builds them with ninja (keeping its deps log
        or not) and runs the check of the change."""
        build = self.tree / "build"
        entries, rules = [], ["rule cxx\n  command = c++ -std=c++20 -MD -MF $out.d -c $in -o $out\n"
                              "  depfile = $out.d\n  deps = gcc\n"]
        for folder in ("lib", "other"):
            unit = build / folder / "Unity/unity_0_cxx.cxx"
            unit.parent.mkdir(parents=True, exist_ok=True)
            unit.write_text("".join(f'#include "{path}"\n' for path in sorted((self.tree / folder).glob("*.cpp"))))
            entries.append({"directory": str(build), "file": str(unit),
                            "command": f"c++ -std=c++20 -Wall -Werror -o {folder}/unit.o -c {unit}"})
            rules.append(f"build {folder}/unit.o: cxx {unit}\n")
        (build / "compile_commands.json").write_text(json.dumps(entries))
        (build / "build.ninja").write_text("".join(rules))
        built = run(["ninja", "-C", build])
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        if not deps_log:
            (build / ".ninja_deps").unlink()
        return run([self.tree / ".ci/alone", build, "--changed", "--jobs", "2"])

    def test_checks_what_differs_from_the_proved_tree_and_what_includes_it(self):
        """Each case on a fresh checkout: its edits, each committed or not, then the check, with the
        build's deps log or without it."""
        needs_neighbour = "namespace {\nint three() { return rowsOf() + 2; }\n}  // namespace\nint c() { return three(); }\n"
        unchained = "#pragma once\ninline int twice(int v) { return 2 * v; }\n"
        cases = [
            ("a file that needs its neighbour, committed two commits under HEAD",
             [("lib/c_user.cpp", needs_neighbour, True), ("README.md", "A tree, two.\n", True),
              ("README.md", "A tree, three.\n", True)], True,
             1, ["lib/c_user.cpp:2:", "rowsOf", "was not declared", "alone: 1 files, 1 failed"]),
            ("that file not yet committed", [("lib/c_user.cpp", needs_neighbour, False)], True,
             1, ["lib/c_user.cpp:2:", "rowsOf", "alone: 1 files, 1 failed"]),
            ("a header two includes deep that drops an include a file reaching it used",
             [("lib/b.h", unchained, True), ("README.md", "A tree, two.\n", True)], True,
             # Only the files of the unit whose build read lib/b.h have their includes listed.
             1, ["lib/d_user.cpp:2:", "pastBlanks", "was not declared", "listed the includes of 2 files",
                 "alone: 1 files, 1 failed"]),
            ("that header, the build's record of what its units read gone",
             [("lib/b.h", unchained, True)], False,
             1, ["lib/d_user.cpp:2:", "pastBlanks", "the build records no reads of 2 units",
                 "listed the includes of 2 files", "alone: 1 files, 1 failed"]),
            ("a header no file includes and a text", [("lib/unused.h", "#pragma once\n", True),
                                                      ("README.md", "A tree, two.\n", False)], True,
             0, ["alone: nothing to check"]),
            (".ci/proved naming no commit this clone holds", [(".ci/proved", "0123456789abcdef\n", True)], True,
             0, ["every file is checked: .ci/proved names 0123456789abcdef, no commit this clone holds",
                 "alone: 4 files, 0 failed"]),
        ]
        for what, edits, deps_log, status, said in cases:
            with self.subTest(what):
                self.checkout()
                for relative, text, committed in edits:
                    self.write(relative, text)
                    if committed:
                        self.commit(f"change {relative}")
                result = self.alone(deps_log)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                for text in said:
                    self.assertIn(text.replace("lib/", f"{self.tree}/lib/"), result.stdout)

    def test_a_build_without_compile_commands_is_named(self):
        (self.tree / "build").mkdir()
        result = run([ROOT / ".ci/alone", self.tree / "build", "--changed"])
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        self.assertIn(f"{self.tree / 'build/compile_commands.json'} is missing", result.stderr)


class StagesThatRunNothing(ScratchTree):
    def test_fuzz_stage_without_a_target_fails(self):
        (self.tree / "build-fuzz/fuzz").mkdir(parents=True)
        self.write("build-fuzz/fuzz/fuzz_notes.txt", "not a program\n")
        result = run([ROOT / ".ci/fuzz", self.tree / "build-fuzz", "1"])
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("no fuzz target", result.stdout)

    def fuzz_stage(self, output, status, corpus=("seed",), program=None):
        """.ci/fuzz, copied into the scratch tree, on one stand-in target `fuzz_reader` that prints
        `output` (printf's escapes) and ends with `status`, or runs `program`, with `corpus` as its
        corpus files."""
        self.write(".ci/fuzz", (ROOT / ".ci/fuzz").read_text(), executable=True)
        shutil.rmtree(self.tree / "build-fuzz", ignore_errors=True)
        shutil.rmtree(self.tree / "fuzz", ignore_errors=True)
        for name in corpus:
            self.write(f"fuzz/corpus/reader/{name}", "5;6\n")
        self.write("build-fuzz/fuzz/fuzz_reader",
                   program or f"#!/bin/sh\nprintf '%b\\n' '{output}'\nexit {status}\n", executable=True)
        return run([self.tree / ".ci/fuzz", self.tree / "build-fuzz", "1"])

    def test_fuzz_stage_replays_each_corpus_and_fails_on_nothing_run(self):
        executed = "Running: fuzz/corpus/reader/seed\\nExecuted fuzz/corpus/reader/seed in 1 ms"
        cases = [("a target that replayed its corpus", executed, 0, ("seed",), 0, "1 inputs replayed"),
                 ("a target that says nothing of its runs", "", 0, ("seed",), 1, "fuzz_reader ran no input"),
                 ("a target without a corpus", executed, 0, (), 1, "fuzz/corpus/reader holds no input")]
        for what, output, status, corpus, expected, said in cases:
            with self.subTest(what):
                result = self.fuzz_stage(output, status, corpus)
                self.assertEqual(result.returncode, expected, result.stdout + result.stderr)
                self.assertIn(said, result.stdout)

    def test_fuzz_stage_hands_a_target_a_batch_of_inputs_at_a_time(self):
        # A sanitizer that reports a finding reads the process's arguments and hangs behind some two
        # thousand of them: the stand-in refuses that many, and runs each input it is given.
        program = ('#!/bin/sh\n[ $# -lt 1990 ] || { echo "too many arguments: $#"; exit 3; }\n'
                   'for f; do case $f in -*) ;; *) echo "Executed $f in 1 ms";; esac; done\n')
        result = self.fuzz_stage("", 0, tuple(f"seed{k}" for k in range(2500)), program)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("2500 inputs replayed", result.stdout)

    def test_failed_fact_is_shown_from_what_it_found(self):
        # A fact prints what it found and the source before the fuzzer reports the trap and its
        # stack; the stage's report must name the input and hold the source, however deep the stack.
        stack = "\\n".join(f"    #{i} 0x0 in frame{i}" for i in range(120))
        output = ("Running: fuzz/corpus/reader/seed\\nfinding: number words (in a text: t): 5 6\\n"
                  "fact failed: every number word is named (reader_facts.h:1)\\nsource (3 bytes): 35 0A 36\\n"
                  f"==7== ERROR: libFuzzer: deadly signal\\n{stack}\\nSUMMARY: libFuzzer: deadly signal")
        result = self.fuzz_stage(output, 1)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("Running: fuzz/corpus/reader/seed", result.stdout)
        self.assertIn("finding: number words (in a text: t): 5 6", result.stdout)
        self.assertIn("source (3 bytes): 35 0A 36", result.stdout)

    def test_test_command_that_finds_no_test_fails(self):
        self.write("scripts/test", (ROOT / "scripts/test").read_text(), executable=True)
        self.write("scripts/deps", "#!/bin/sh\n", executable=True)
        # A build whose ctest file registers no test.
        self.write("scripts/build", "#!/bin/sh\nmkdir -p build && : > build/CTestTestfile.cmake\n", executable=True)
        result = run([self.tree / "scripts/test"])
        self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("No tests were found", result.stdout + result.stderr)

    def test_ci_without_the_fuzz_build_fails_before_any_stage(self):
        for relative in (".ci/run", ".ci/suites", ".ci/fuzz"):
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
    """.ci/run's sanitizer and fuzz builds, run beside the README's build and tests, and its check of
    each file alone, run beside the sanitizer tests, on a tree whose stages and cmake are stand-ins:
    each stand-in build and the check record their priority and, where told, fail or wait until
    ended."""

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

    ALONE = """\
        #!/usr/bin/env python3
        import os, sys
        with open("build/built", "a") as out:
            out.write(f"{os.getpid()} {os.nice(0)} {os.sched_getscheduler(0)}\\n")
        if "alone" in os.environ.get("FAIL", ""):
            print("alone: planted.cpp does not compile alone")
            sys.exit(1)
        """

    def ci(self, readme_stage="exit 0", **env):
        shutil.copy2(ROOT / ".ci/run", self.write(".ci/run", ""))
        for stand_in in ("scripts/deps", "scripts/format", ".ci/fuzz"):
            self.write(stand_in, "#!/bin/sh\n", executable=True)
        self.write(".ci/alone", self.ALONE, executable=True)
        self.write(".ci/suites", "import sys\n")
        self.write("fuzz/CMakeLists.txt", "")
        self.write("scripts/test", f"#!/bin/sh\nmkdir -p build\n{readme_stage}\n", executable=True)
        self.write("bin/cmake", self.CMAKE, executable=True)
        path = f"{self.tree / 'bin'}:{os.environ['PATH']}"
        return run([self.tree / ".ci/run"], cwd=self.tree, env=dict(os.environ, PATH=path, **env))

    def builds(self, folder):
        built = self.tree / folder / "built"
        return [line.split() for line in built.read_text().splitlines()] if built.exists() else []

    def test_the_builds_run_beside_at_the_lowest_priority_and_their_stages_build_what_is_left(self):
        result = self.ci()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with self.subTest("each file alone"):
            self.assertEqual([priority for _, *priority in self.builds("build")], [["19", str(os.SCHED_IDLE)]])
            self.assertIn("== each file alone, what is left", result.stdout)
            self.assertIn("-- each file alone beside:", result.stdout)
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

    def test_a_check_of_each_file_alone_that_fails_shows_in_its_stage_and_fails_ci(self):
        result = self.ci(FAIL="alone")
        self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
        stage = result.stdout[result.stdout.index("== each file alone, what is left"):]
        self.assertIn("alone: planted.cpp does not compile alone", stage)
        self.assertNotIn("== fuzz corpora replayed", result.stdout)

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
