"""One way for a test to wait: the tree's C++ tests wait only through tests/support/, and the check
that holds this (one_wait.py) names a wait of a test's own on a scratch tree and passes a pause
that paces a test's own work."""

import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

import one_wait

SCRIPT = Path(__file__).resolve().parent / "one_wait.py"

# The loop of a test that waits by a way of its own, with a limit of its own.
PLANTED = """\
    #include <chrono>
    #include <thread>

    TEST(Link, Answers) {
      using namespace std::chrono_literals;
      for (int i = 0; i < 300; ++i) { if (ready()) break; std::this_thread::sleep_for(100ms); }
      EXPECT_TRUE(ready());
    }
    """


def body(code):
    return "void f() {\n" + textwrap.dedent(code) + "}\n"


class TheTree(unittest.TestCase):
    def test_no_test_waits_by_a_way_of_its_own(self):
        found, looked = one_wait.offences(one_wait.ROOT)
        self.assertGreater(looked, 0)
        self.assertEqual(found, [], "\n".join(found))


class Waits(unittest.TestCase):
    def test_each_way_of_its_own_is_named_at_its_line(self):
        cases = [
            ("a loop that sleeps until", "while (!ready()) std::this_thread::sleep_for(5ms);\n", 2,
             "a loop that looks at a condition and pauses"),
            ("a do loop", "do {\n  usleep(1000);\n} while (!ready());\n", 3,
             "a loop that looks at a condition and pauses"),
            ("a loop that counts its looks", "while (true) {\n  if (ready()) break;\n  ++tries;\n  QThread::msleep(10);\n}\n",
             5, "a loop that looks at a condition and pauses"),
            ("a condition variable polled", "while (!ready()) {\n  cv.wait_for(lock, 10ms);\n}\n", 3,
             "a loop that looks at a condition and pauses"),
            ("a sleep before a look", "start();\nQTest::qWait(200);\nEXPECT_TRUE(done);\n", 3,
             "a pause for a time in the hope that the event has come"),
            ("a sleep between looks of the one wait", "waitUntil([&] { return done; }, [] { ::sleep(1); });\n", 2,
             "a pause for a time in the hope that the event has come"),
            ("the event loop until", "while (!done) QCoreApplication::processEvents();\n", 2,
             "a loop that looks at a condition and runs the event loop"),
            ("the event loop, then a look", "for (;;) {\n  QCoreApplication::processEvents();\n  if (done) return;\n}\n", 3,
             "a loop that looks at a condition and runs the event loop"),
            ("a wait with a limit", "QTest::qWaitFor([&] { return done; }, 5000);\n", 2, "a wait with a limit of its own"),
        ]
        for name, code, line, reason in cases:
            with self.subTest(name):
                self.assertEqual(one_wait.waits(body(code)), [(line, reason)])

    def test_pauses_that_wait_for_nothing_pass(self):
        cases = [
            ("a receiver's pace", """\
                std::thread talker([&] {
                  while (!stop) {
                    [[maybe_unused]] auto n = ::write(far, gsv.data(), gsv.size());
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                  }
                });
                """),
            ("a receiver's pace on a condition variable", """\
                while (!stop_) {
                  ::write(fd_, sentence.data(), sentence.size());
                  std::unique_lock lock(mutex_);
                  wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stop_.load(); });
                }
                """),
            ("rounds of the event loop", "for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();\n"),
            ("one turn of the event loop", "QCoreApplication::processEvents();\n"),
            ("a script a test writes", "writeAll(path, \"#!/bin/sh\\nexec sleep 60\\n\");  // sleep_for(1s)\n"),
            ("the one wait", "ASSERT_TRUE(runUntil([&] { return done; }));\n"),
        ]
        for name, code in cases:
            with self.subTest(name):
                self.assertEqual(one_wait.waits(body(textwrap.dedent(code))), [])


class OnATree(unittest.TestCase):
    def setUp(self):
        self.tree = Path(tempfile.mkdtemp(prefix="vdm_one_wait_"))
        self.addCleanup(shutil.rmtree, self.tree)

    def plant(self, relative, text):
        path = self.tree / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(textwrap.dedent(text))

    def check(self):
        return subprocess.run([sys.executable, str(SCRIPT), str(self.tree)], capture_output=True, text=True)

    def test_a_planted_loop_fails_naming_its_file_and_line(self):
        self.plant("tests/gps/link_test.cpp", PLANTED)
        result = self.check()
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("tests/gps/link_test.cpp:6: a loop that looks at a condition and pauses", result.stdout)

    def test_the_shared_helpers_and_the_fixtures_may_wait_as_they_must(self):
        self.plant("tests/support/wait_until.h", PLANTED)
        self.plant("tests/fixtures/sample.cpp", PLANTED)
        self.plant("tests/gps/link_test.cpp", "TEST(Link, Answers) { ASSERT_TRUE(runUntil([] { return ready(); })); }\n")
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_tree_without_a_test_file_fails(self):
        self.plant("tests/support/wait_until.h", "#pragma once\n")
        result = self.check()
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertIn("no .cpp or .h file", result.stderr)


if __name__ == "__main__":
    unittest.main()
