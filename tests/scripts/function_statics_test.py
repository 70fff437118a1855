#!/usr/bin/env python3
"""The function-local statics check: which statics it takes for mutable and
function-local, and when it takes one for declared to the main thread."""
import importlib.util
import os
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "function_statics.py")
spec = importlib.util.spec_from_file_location("function_statics", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)


def found(code):
    return [(name, marked) for _, name, marked in check.statics_of(code)]


class MutableStatics(unittest.TestCase):
    def test_which_statics_count(self):
        cases = [
            ("int F() { static int n = 0; return ++n; }", [("n", False)]),
            ("Foo& F() { static Foo* const foo = new Foo; return *foo; }", [("foo", False)]),
            ("Foo& F() { static auto& foo = *new Foo; return foo; }", [("foo", False)]),
            ("void F() { static const char* names[] = {\"a\"}; }", [("names", False)]),
            ("void F() { static std::function<void(int)> callback; }", [("callback", False)]),
            ("void F() { static std::map<int, std::pair<int, int>> seen{}; }", [("seen", False)]),
            ("struct S { void Draw() { static bool open = false; } };", [("open", False)]),
            ("auto draw = [] { static int frames = 0; return frames; };", [("frames", False)]),
            # fixed all the way down, made for threads, or no function's
            ("void F() { static const int n = 3; static constexpr int m = 4; }", []),
            ("void F() { static const char* const names[] = {\"a\"}; static const Foo& foo = Make(); }", []),
            ("void F() { static thread_local int n = 0; static std::atomic<int> m{0}; }", []),
            ("void F() { static std::mutex lock; static std::once_flag once; }", []),
            ("void F() { static auto* const flag = new std::atomic<bool>(true); }", []),
            ("static int g = 0; namespace n { static Foo foo; } struct S { static int count; };", []),
            ("void F() { // static int n = 0;\n const char* t = \"static int m;\"; static_assert(true); }", []),
        ]
        for code, statics in cases:
            with self.subTest(code=code):
                self.assertEqual(found(code), statics)

    def test_a_static_is_declared_for_the_main_thread_by_the_statement_after_it(self):
        self.assertEqual(found("int F() { static int n = 0;\n DOVRANE_MAIN_THREAD_STATIC(n);\n return n; }"),
                         [("n", True)])
        # The mark names its own static: one beside another does not count.
        self.assertEqual(
            found("void F() { static int a = 0; static int b = 0; DOVRANE_MAIN_THREAD_STATIC(a); }"),
            [("a", False), ("b", False)])


if __name__ == "__main__":
    unittest.main()
