"""The CI scripts on scratch trees: the unity build's name check, the suite runner, the fuzz stage,
CI's own start and the layout check."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def run(command, cwd=None, env=None):
    return subprocess.run([str(part) for part in command], cwd=cwd, env=env, capture_output=True, text=True,
                          timeout=120)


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


class UnityNameCheck(ScratchTree):
    """Two files of one folder, each with its own definition: the pairs that could clash in one unit
    fail the check and are named with both files; the pairs one unit takes fail nothing."""

    def check(self, first, second):
        folder = self.tree / "lib"
        shutil.rmtree(folder, ignore_errors=True)
        self.write("lib/a.cpp", "#include <string>\nnamespace vdm::lib {\n" + first + "\n}  // namespace vdm::lib\n")
        self.write("lib/b.cpp", "#include <string>\nnamespace vdm::lib {\n" + second + "\n}  // namespace vdm::lib\n")
        return run([ROOT / "scripts/check-unity", folder])

    def test_file_local_names_defined_twice_fail(self):
        clashes = [
            ("helper", "namespace {\nint helper() { return 1; }\n}", "namespace {\nint helper() { return 2; }\n}"),
            ("helper", "static int helper() { return 1; }", "static bool helper(int) { return true; }"),
            ("helper", "namespace {\nint helper(int x) { return x; }\n}", "int helper(const std::string& s);\nint helper(const std::string& s) { return 0; }"),
            ("kLimit", "namespace {\nconstexpr int kLimit = 3;\n}", "const double kLimit = 4.0;"),
            ("kSecond", "constexpr int kFirst = 1, kSecond = 2;", "namespace {\nconstexpr int kSecond{3};\n}"),
            ("kTexts", "const char* const kTexts[] = {\"a\"};", "namespace {\nconstexpr int kTexts[2] = {1, 2};\n}"),
            ("Row", "namespace {\nstruct Row {\n  int a;\n};\n}", "namespace {\nclass Row : public Base {};\n}"),
            ("Mode", "namespace {\nenum class Mode { A };\n}", "enum Mode : int { B };"),
            ("kNone", "namespace {\nenum { kFirst = 1, kNone };\n}", "namespace {\nconstexpr int kNone = 0;\n}"),
            ("Item", "using Item = int;", "namespace {\nusing Item = long;\n}"),
            ("Size", "typedef int Size;", "typedef unsigned Size;"),
            ("fs", "namespace fs = std::filesystem;", "namespace fs = other::filesystem;"),
            ("MARK", "#define MARK 1", "#define MARK 2"),
            ("kName", "namespace {\nconst std::string kName(\"a\");\n}", "namespace {\nconst std::string kName{\"b\"};\n}"),
        ]
        for name, first, second in clashes:
            with self.subTest(name=name, first=first):
                result = self.check(first, second)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                line = next((line for line in result.stdout.splitlines() if line.startswith(name + ":")), "")
                self.assertIn("a.cpp", line, result.stdout)
                self.assertIn("b.cpp", line, result.stdout)

    def test_definitions_one_unit_takes_pass(self):
        fine = [
            # functions with external linkage: declared in a header, overloads by design
            ("void show(int value) {}", "void show(const std::string& text) {}"),
            # members defined outside their class, and names inside bodies
            ("int Box::size() const { return 1; }", "int Bag::size() const { int kLimit = 2; return kLimit; }"),
            # the same alias again is one declaration for the compiler
            ("using K = gui::ControlKind;", "using K = gui::ControlKind;"),
            ("namespace fs = std::filesystem;", "namespace fs = std::filesystem;"),
            # a macro a file takes back, and test-style macros at namespace scope
            ("#define MARK 1\nint f() { return MARK; }\n#undef MARK", "#define MARK 2\n#undef MARK"),
            ("TEST(Suite, One) { int x = 1; }", "TEST(Suite, Two) { int x = 2; }"),
            ("static_assert(sizeof(int) == 4);", "static_assert(sizeof(long) >= 4);"),
            ("enum class Side { kLeft, kRight };", "enum class Edge { kLeft, kTop };"),
            ("void use() { using namespace std; }", "struct S { using T = int; };"),
        ]
        for first, second in fine:
            with self.subTest(first=first):
                result = self.check(first, second)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_using_namespace_at_namespace_scope_fails(self):
        for where in ("using namespace std;\nnamespace vdm {}", "namespace vdm {\nusing namespace std;\n}",
                      "namespace {\nusing namespace std;\n}"):
            with self.subTest(where=where):
                shutil.rmtree(self.tree / "lib", ignore_errors=True)
                self.write("lib/a.cpp", where + "\n")
                result = run([ROOT / "scripts/check-unity", self.tree / "lib"])
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("a.cpp:", result.stdout)
                self.assertIn("using namespace", result.stdout)

    def test_an_empty_file_added_to_a_clean_folder_keeps_it_clean(self):
        self.write("lib/a.cpp", "namespace {\nint helper() { return 1; }\n}\n")
        self.write("lib/b.cpp", "namespace {\nint other() { return 2; }\n}\n")
        self.write("lib/aa.cpp", "namespace vdm::lib {}\n")
        result = run([ROOT / "scripts/check-unity", self.tree / "lib"])
        self.assertEqual(result.returncode, 0, result.stdout)


class UnitEndsAlone(ScratchTree):
    """--alone over a build whose one library unit holds eight files, the last of them leaning on an
    include of the first: one more file in front would make it the first of a unit."""

    def build(self, last_includes):
        sources = []
        for index in range(8):
            text = "#include <string>\n" if index == 0 else ""
            if index == 7:
                text += last_includes + "std::string last() { return \"x\"; }\n"
            sources.append(self.write(f"src/lib/f{index}.cpp", text))
        unit = self.write("build/src/lib/CMakeFiles/lib.dir/Unity/unity_0_cxx.cxx",
                          "".join(f'#include "{source}"\n' for source in sources))
        self.write("build/build.ninja", f"""\
            rule CXX
              command = c++ -std=c++20 -MD -MT $out -MF $out.d -o $out -c $in
            build {unit}.o: CXX {unit}
            """)
        return run([ROOT / "scripts/check-unity", "--alone", self.tree / "build", "--jobs", "1"])

    def test_a_unit_end_that_needs_an_earlier_files_include_fails(self):
        result = self.build("")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("f7.cpp: does not compile without the files in front of it", result.stdout)

    def test_a_unit_end_that_includes_what_it_uses_passes(self):
        result = self.build("#include <string>\n")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("1 files that end a unit compiled alone, 0 failed", result.stdout)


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


if __name__ == "__main__":
    unittest.main()
