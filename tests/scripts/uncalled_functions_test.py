#!/usr/bin/env python3
"""The uncalled-functions walk over a small build of its own: a product
program, a library and a test object, compiled here with the system's g++,
and a file built optimised as the product is, where switches become jump
tables and a function may begin with code inlined from a system header."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "uncalled-functions.py")

SOURCES = {
    "lib/lib.cpp": """namespace detail {
void ResetForTest() {}
void NobodyForTest() {}
}  // namespace detail
int OnlyTestsCall() { return 1; }
int Used() { return 2; }
void Note(int) {}
""",
    "app/main.cpp": """int Used();
void LiveSwitch(int);
int main() {
    LiveSwitch(Used());
    return 0;
}
""",
    # Both switches' jump tables land in one unnamed .rodata.
    "lib/optimised.cpp": """#include <cstddef>
#include <vector>
void Note(int);
__attribute__((noinline))
void LiveSwitch(int k) {
    switch (k) {
    case 0: Note(11); break;
    case 1: Note(3); Note(23); break;
    case 2: Note(37); Note(1); break;
    case 3: Note(41); Note(2); break;
    case 4: Note(59); Note(7); break;
    case 5: Note(61); Note(9); break;
    default: break;
    }
}
__attribute__((noinline))
void DeadSwitch(int k) {
    switch (k) {
    case 0: Note(12); break;
    case 1: Note(4); Note(24); break;
    case 2: Note(36); Note(5); break;
    case 3: Note(48); Note(6); break;
    case 4: Note(50); Note(8); break;
    case 5: Note(66); Note(10); break;
    default: break;
    }
}
std::size_t DeadFromHeader(const std::vector<int>& values) { return values.size(); }
""",
    "tests/lib_test.cpp": """namespace detail {
void ResetForTest();
}
int OnlyTestsCall();
int RunTest() {
    detail::ResetForTest();
    return OnlyTestsCall();
}
""",
}


class UncalledFunctions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.checkout = tempfile.TemporaryDirectory()
        root = cls.checkout.name
        for relative, text in SOURCES.items():
            source = os.path.join(root, relative)
            os.makedirs(os.path.dirname(source), exist_ok=True)
            with open(source, "w") as handle:
                handle.write(text)
            target = os.path.join(root, "build", relative[:-len(".cpp")] + ".o")
            os.makedirs(os.path.dirname(target), exist_ok=True)
            level = "-O2" if "optimised" in relative else "-O0"
            subprocess.run(["g++", "-g", level, "-c", source, "-o", target], check=True)
        cls.walk = cls.run_walk(root, "")
        unreachable, _, entries = cls.walk.stdout.partition("\ntest entry points\n")
        cls.unreachable, cls.entries, cls.summary = unreachable, entries, cls.walk.stderr

    @classmethod
    def run_walk(cls, root, allowed):
        """The walk over the small build, with an allow-list holding `allowed`."""
        allow = os.path.join(root, "allow")
        with open(allow, "w") as handle:
            handle.write("# kept, with why\n" + allowed)
        return subprocess.run([sys.executable, SCRIPT, os.path.join(root, "build"), "--allow", allow],
                              capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        cls.checkout.cleanup()

    def test_a_function_listed_fails_the_run_until_the_allow_list_gives_its_reason(self):
        self.assertEqual(self.walk.returncode, 1, self.walk.stderr)
        listed = [line.split("\t")[1].split("(")[0] for line in self.unreachable.splitlines() if "\t" in line]
        self.assertIn("DeadSwitch", listed)
        one_kept = self.run_walk(self.checkout.name, "DeadSwitch\ta reason\n")
        self.assertEqual(one_kept.returncode, 1)
        self.assertNotIn("DeadSwitch", one_kept.stdout)
        self.assertIn("OnlyTestsCall()", one_kept.stdout)
        all_kept = self.run_walk(self.checkout.name, "".join(name + "\twhy\n" for name in listed))
        self.assertEqual(all_kept.returncode, 0, all_kept.stdout)

    def test_a_seam_tests_call_is_listed_apart_and_not_counted(self):
        self.assertIn("detail::ResetForTest()\ttests only", self.entries)
        self.assertNotIn("ResetForTest", self.unreachable)

    def test_what_only_tests_call_without_the_name_stays_unreachable(self):
        self.assertIn("OnlyTestsCall()\tno caller", self.unreachable)

    def test_a_seam_no_test_calls_stays_unreachable(self):
        self.assertIn("detail::NobodyForTest()\tno caller", self.unreachable)
        self.assertNotIn("NobodyForTest", self.entries)

    def test_a_jump_table_reaches_only_its_own_function(self):
        self.assertIn("DeadSwitch(int)\tno caller", self.unreachable)
        self.assertNotIn("LiveSwitch", self.unreachable)
        self.assertNotIn("Note(int)", self.unreachable)

    def test_a_function_that_begins_with_header_code_is_listed_at_its_own_file(self):
        self.assertRegex(self.unreachable, r"lib/optimised\.cpp:\d+\tDeadFromHeader\(std::vector<int")

    def test_the_reached_function_is_not_listed_and_the_counts_add_up(self):
        self.assertNotIn("Used()", self.unreachable + self.entries)
        self.assertIn("4 unreachable product functions, 1 test entry points", self.summary)


if __name__ == "__main__":
    unittest.main()
