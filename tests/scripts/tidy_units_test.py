#!/usr/bin/env python3
"""The clang-tidy runner over a small checkout of its own: unity units that it
checks as one, units whose files define one name twice (which it must check
apart, reporting no compile error the build would never see), findings in a
unit's source files, and its memory of units found clean."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "tidy_units.py")

CHECKS = """Checks: '-*,misc-redundant-expression'
WarningsAsErrors: '*'
HeaderFilterRegex: '/lib/[^/]*$'
"""

CLEAN = "int {name}(int x) {{ return x + 1; }}\n"
FINDING = "int {name}(int x) {{ return (x > 1 || x > 1) ? 1 : 0; }}\n"
# On one line, so that nothing in the first column names it: only the
# compiler sees that two units define it.
# What the build writes into the tree's generated commit header.
STAMP = 'inline constexpr char kBuildCommit[] = "{commit}";\ninline constexpr bool kBuildTreeModified = {modified};\n'
HIDDEN_TWIN = "namespace {{ int Twin() {{ return 2; }} }}  // namespace\nint {name}() {{ return Twin(); }}\n"


@unittest.skipUnless(shutil.which("clang-tidy") and shutil.which("clang++"), "needs clang-tidy and clang++")
class TidyUnitsTest(unittest.TestCase):
    def checkout(self, sources):
        """A checkout whose library `lib` has one unity unit per source, in order."""
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        os.makedirs(os.path.join(root, "scripts"))
        shutil.copy(SCRIPT, os.path.join(root, "scripts", "tidy_units.py"))
        with open(os.path.join(root, ".clang-tidy"), "w") as out:
            out.write(CHECKS)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", ".clang-tidy"], check=True)
        os.makedirs(os.path.join(root, "lib"))
        units = os.path.join(root, "build", "lib", "lib_unity")
        os.makedirs(units)
        database = []
        for number, text in enumerate(sources):
            name = f"Piece{number}"
            with open(os.path.join(root, "lib", f"piece{number}.cpp"), "w") as out:
                out.write(text.format(name=name))
            unit = os.path.join(units, f"unit_{number}.cpp")
            with open(unit, "w") as out:
                out.write(f'#include "lib/piece{number}.cpp"\n')
            command = f"/usr/bin/c++ -I{root} -std=c++20 -o lib/unit_{number}.o -c {unit}"
            database.append({"directory": os.path.join(root, "build", "lib"), "command": command, "file": unit})
        with open(os.path.join(root, "build", "compile_commands.json"), "w") as out:
            json.dump(database, out)
        return root

    def run_tidy(self, root, cache, *options):
        env = dict(os.environ, DOVRANE_TIDY_CACHE=cache)
        return subprocess.run(
            [sys.executable, os.path.join(root, "scripts", "tidy_units.py"), os.path.join(root, "build"), *options],
            env=env, capture_output=True, text=True,
        )

    def test_findings_of_units_checked_as_one_and_apart(self):
        cases = [
            # (sources, the files whose findings are reported)
            ([CLEAN, CLEAN, CLEAN], []),
            ([CLEAN, FINDING, CLEAN], ["piece1.cpp"]),
            ([FINDING, CLEAN, CLEAN, CLEAN, CLEAN, FINDING], ["piece0.cpp", "piece5.cpp"]),
            # Two units that cannot compile as one: each is checked on its own.
            ([HIDDEN_TWIN, CLEAN, HIDDEN_TWIN], []),
            ([HIDDEN_TWIN, FINDING, HIDDEN_TWIN, CLEAN], ["piece1.cpp"]),
        ]
        for sources, reported in cases:
            with self.subTest(sources=sources):
                root = self.checkout(sources)
                for memory in ("off", os.path.join(root, "memory")):
                    result = self.run_tidy(root, memory)
                    self.assertEqual(result.returncode, 1 if reported else 0, result.stderr)
                    self.assertNotIn("clang-diagnostic-error", result.stderr)
                    for number in range(len(sources)):
                        shown = f"piece{number}.cpp:" in result.stderr
                        self.assertEqual(shown, f"piece{number}.cpp" in reported, result.stderr)

    def test_memory_keeps_the_verdicts_of_joined_and_split_units(self):
        root = self.checkout([HIDDEN_TWIN, CLEAN, HIDDEN_TWIN, CLEAN])
        memory = os.path.join(root, "memory")
        for _ in range(2):
            result = self.run_tidy(root, memory)
            self.assertEqual(result.returncode, 0, result.stderr)
        # A finding planted after the clean runs is found through the memory.
        with open(os.path.join(root, "lib", "piece2.cpp"), "a") as out:
            out.write(FINDING.format(name="Later"))
        result = self.run_tidy(root, memory)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("piece2.cpp:", result.stderr)

    def test_kept_list_serves_a_fresh_clone_and_misses_every_changed_unit(self):
        root = self.checkout(['#include "lib/shared.h"\n#include "lib/stamp.h"\n' + CLEAN, HIDDEN_TWIN, CLEAN, HIDDEN_TWIN])
        header = os.path.join(root, "lib", "shared.h")
        with open(header, "w") as out:
            out.write("inline int Shared() { return 1; }\n")
        stamp = os.path.join(root, "lib", "stamp.h")
        with open(stamp, "w") as out:
            out.write(STAMP.format(commit="ba6bd41e1c0f", modified="false"))
        result = self.run_tidy(root, os.path.join(root, "developer"), "--write-kept")
        self.assertEqual(result.returncode, 0, result.stderr)
        kept = os.path.join(root, "scripts", "tidy-clean.keys")
        self.assertTrue(os.path.getsize(kept) > 0)
        # A clone with no memory of its own analyses nothing the list holds.
        result = self.run_tidy(root, os.path.join(root, "clone"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("clang-tidy: 0 units or joins analysed", result.stderr)
        # A finding in a header the unit includes, or in a source file, is
        # found by a clone whose list predates it.
        for path, text in ((header, "int Flagged(int x) { return x > 1 || x > 1; }\n"),
                           (os.path.join(root, "lib", "piece2.cpp"), FINDING.format(name="Later"))):
            with self.subTest(path=path):
                with open(path) as original:
                    before = original.read()
                with open(path, "a") as out:
                    out.write(text)
                result = self.run_tidy(root, os.path.join(root, "clone-" + os.path.basename(path)))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(os.path.basename(path) + ":", result.stderr)
                with open(path, "w") as out:
                    out.write(before)
        # The commit a build stamps into a unit is not the unit's contents.
        with open(stamp, "w") as out:
            out.write(STAMP.format(commit="0123456789ab", modified="true"))
        result = self.run_tidy(root, os.path.join(root, "clone-next-commit"))
        self.assertIn("clang-tidy: 0 units or joins analysed", result.stderr)
        # The developer's next run drops the keys no unit has any more.
        with open(os.path.join(root, "lib", "piece2.cpp"), "a") as out:
            out.write(CLEAN.format(name="Added"))
        with open(kept) as before:
            old = set(before.read().split())
        result = self.run_tidy(root, os.path.join(root, "developer"), "--write-kept")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(kept) as after:
            new = set(after.read().split())
        self.assertTrue(old - new and new - old, (old, new))


if __name__ == "__main__":
    unittest.main()
