"""bench/filerun_pairs on a stand-in for bench_filerun that logs what it is asked to do: the pairs it
runs, the inputs each side reads, the figures it prints, its checks and its scratch folder."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

# Writes "PIPELINE" and then its input, so that a run and its yardstick agree, and logs
# "VERB PIPELINE FIRST-LINE-OF-INPUT". The file runs hold BIG_MIB MiB more than the yardstick. The
# script runs dozens of times: it starts without the site packages (-S), and its big block is a few
# times the resident set of a bare interpreter, not more, so that on a busy machine the test still
# takes seconds.
FAKE_BENCH = textwrap.dedent('''\
    #!PYTHON -S
    import os, sys
    verb, args = sys.argv[1], sys.argv[2:]
    if verb == os.environ.get("FAKE_FAIL"):
        sys.exit("cannot open the grid BETA2007.gsb")
    with open(os.environ["FAKE_LOG"], "a") as log:
        if verb == "make":
            log.write(f"make {args[1]}\\n")
            with open(args[0], "w", newline="") as out:
                out.writelines(f"{3400000 + i}.000 5300000.000\\r\\n" for i in range(int(args[1])))
            sys.exit(0)
        pipeline = args.pop(0) if verb == "proj" else {"run-extra": "run"}.get(verb, verb)
        source, target = args
        with open(source) as f:
            first = f.readline().strip()
        log.write(f"{verb} {pipeline} {first}\\n")
    if verb != "proj":
        held = bytearray(int(os.environ["BIG_MIB"]) << 20)
        held[::4096] = b"x" * len(held[::4096])
    with open(source) as f, open(target, "w") as out:
        differs = verb == os.environ.get("FAKE_DIFFER")
        out.write(pipeline + ("!" if differs else "") + "\\n" + f.read())
    ''')

BIG_MIB = 24
ROW = re.compile(r"^\s*([\d,]+)\s+(\S+)\s+([\d.]+)\s+([\d.]+)-([\d.]+)\s+[\d.]+\s+[\d.]+\s+([\d.]+)\s+([\d.]+)$")


class FilerunPairs(unittest.TestCase):
    def setUp(self):
        self.tree = Path(tempfile.mkdtemp(prefix="vdm_pairs_"))
        self.addCleanup(shutil.rmtree, self.tree)
        self.bench = self.tree / "bench_filerun"
        self.bench.write_text(FAKE_BENCH.replace("PYTHON", sys.executable, 1))
        self.bench.chmod(0o755)
        self.scratch = self.tree / "scratch"
        self.scratch.mkdir()
        self.log = self.tree / "log"

    def pairs(self, *extra, **env):
        environment = dict(os.environ, FAKE_LOG=str(self.log), BIG_MIB=str(BIG_MIB), **env)
        # No time limit of its own: on a busy machine each of its dozens of processes waits for a core.
        return subprocess.run([ROOT / "bench/filerun_pairs", "--bench", self.bench, "--scratch", self.scratch,
                               *extra], env=environment, capture_output=True, text=True)

    def test_each_kind_alternates_with_its_yardstick_on_its_own_input(self):
        result = self.pairs("--points", "3,2k", "--pairs", "2")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        made = {"3": "3400000.000 5300000.000", "2000": "3400000.000 5300000.000"}
        expected = []
        for count in ("3", "2000"):
            expected += [f"make {count}", f"proj run {made[count]}"]
            for kind, pipeline, first in (("run", "run", made[count]), ("run-extra", "run", made[count]),
                                          ("run-back", "run-back", "run"), ("run-grid", "run-grid", made[count])):
                expected += [f"{kind} {pipeline} {first}", f"proj {pipeline} {first}"] * 2
        self.assertEqual(self.log.read_text().splitlines(), expected)

        rows = [ROW.match(line) for line in result.stdout.splitlines() if ROW.match(line)]
        self.assertEqual([(row[1], row[2]) for row in rows],
                         [(count, kind) for count in ("3", "2,000") for kind in ("run", "run-extra", "run-back",
                                                                                 "run-grid")])
        for row in rows:
            with self.subTest(points=row[1], kind=row[2]):
                low, median, high = float(row[4]), float(row[3]), float(row[5])
                self.assertTrue(0 < low <= median <= high, row[0])
                # The file run's side holds BIG_MIB more than the yardstick's, which holds no big block.
                self.assertGreater(float(row[6]), BIG_MIB)
                self.assertLess(float(row[7]), BIG_MIB)
        self.assertEqual(list(self.scratch.iterdir()), [])

    def test_a_side_that_fails_or_differs_ends_the_measurement(self):
        cases = [
            ({"FAKE_DIFFER": "run-grid"},
             "run-grid at 5 points: its output differs from the yardstick's from byte 9 on"),
            ({"FAKE_DIFFER": "proj"}, "run at 5 points: its output differs from the yardstick's from byte 4 on"),
            ({"FAKE_FAIL": "run-back"}, "cannot open the grid BETA2007.gsb"),
            ({"FAKE_FAIL": "make"}, "bench_filerun make"),
        ]
        for env, message in cases:
            with self.subTest(env=env):
                self.log.unlink(missing_ok=True)
                result = self.pairs("--points", "5", "--pairs", "1", **env)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(list(self.scratch.iterdir()), [])

    def test_a_chosen_kind_runs_alone(self):
        result = self.pairs("--points", "4", "--pairs", "1", "--kinds", "run-back")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(self.log.read_text().splitlines(),
                         ["make 4", "proj run 3400000.000 5300000.000", "run-back run-back run", "proj run-back run"])


if __name__ == "__main__":
    unittest.main()
