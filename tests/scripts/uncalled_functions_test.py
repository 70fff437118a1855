#!/usr/bin/env python3
"""The uncalled-functions walk over a small build of its own: a product
program, a library and a test object, compiled here with the system's g++."""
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
""",
    "app/main.cpp": """int Used();
int main() { return Used(); }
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
            subprocess.run(["g++", "-g", "-O0", "-c", source, "-o", target], check=True)
        walk = subprocess.run([sys.executable, SCRIPT, os.path.join(root, "build")], capture_output=True, text=True,
                              check=True)
        unreachable, _, entries = walk.stdout.partition("\ntest entry points\n")
        cls.unreachable, cls.entries, cls.summary = unreachable, entries, walk.stderr

    @classmethod
    def tearDownClass(cls):
        cls.checkout.cleanup()

    def test_a_seam_tests_call_is_listed_apart_and_not_counted(self):
        self.assertIn("detail::ResetForTest()\ttests only", self.entries)
        self.assertNotIn("ResetForTest", self.unreachable)

    def test_what_only_tests_call_without_the_name_stays_unreachable(self):
        self.assertIn("OnlyTestsCall()\tno caller", self.unreachable)

    def test_a_seam_no_test_calls_stays_unreachable(self):
        self.assertIn("detail::NobodyForTest()\tno caller", self.unreachable)
        self.assertNotIn("NobodyForTest", self.entries)

    def test_the_reached_function_is_not_listed_and_the_counts_add_up(self):
        self.assertNotIn("Used()", self.unreachable + self.entries)
        self.assertIn("2 unreachable product functions, 1 test entry points", self.summary)


if __name__ == "__main__":
    unittest.main()
