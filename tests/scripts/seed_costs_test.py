#!/usr/bin/env python3
"""scripts/test-seed-costs.sh on a build folder with no record of its own: the
tree's record goes in, an entry run again on the larger screen takes its
suite's cost (without one it would start among the last and hold up a run's
end), and a folder that has run keeps the record ctest wrote.
seed_costs_test.py SCRIPT"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else ""

ENTRIES = """add_test([==[Wide]==] /bin/true)
add_test([==[Wide@1920x1080]==] /bin/true)
add_test([==[Unrecorded@1920x1080]==] /bin/true)
set_tests_properties([==[Wide@1920x1080]==] [==[Unrecorded@1920x1080]==] PROPERTIES LABELS [==[end_to_end;screen_size]==])
"""


class SeedCosts(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tree)
        os.makedirs(os.path.join(self.tree, "scripts"))
        os.makedirs(os.path.join(self.tree, "tests", "support"))
        shutil.copy(SCRIPT, os.path.join(self.tree, "scripts"))
        with open(os.path.join(self.tree, "tests", "support", "ctest_costs.txt"), "w", encoding="utf-8") as file:
            file.write("Wide 1 40.5\nShort 1 3.2\n")
        self.build = os.path.join(self.tree, "build")
        os.makedirs(self.build)
        with open(os.path.join(self.build, "CTestTestfile.cmake"), "w", encoding="utf-8") as file:
            file.write(ENTRIES)
        self.costs = os.path.join(self.build, "Testing", "Temporary", "CTestCostData.txt")

    def seed(self):
        subprocess.run(["bash", os.path.join(self.tree, "scripts", os.path.basename(SCRIPT)), self.build], check=True,
                       timeout=60)
        with open(self.costs, encoding="utf-8") as file:
            return file.read().splitlines()

    def test_a_fresh_folder_gets_the_record_and_each_larger_screen_entry_its_suites_cost(self):
        self.assertEqual(self.seed(), ["Wide 1 40.5", "Short 1 3.2", "Wide@1920x1080 1 40.5", "---"])

    def test_a_folder_that_has_run_keeps_its_own_record(self):
        os.makedirs(os.path.dirname(self.costs))
        with open(self.costs, "w", encoding="utf-8") as file:
            file.write("Wide 3 12.0\n---\n")
        self.assertEqual(self.seed(), ["Wide 3 12.0", "---"])


if __name__ == "__main__":
    unittest.main()
