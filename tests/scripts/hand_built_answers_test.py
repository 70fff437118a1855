#!/usr/bin/env python3
"""The hand-built answers check: which pieces of code it takes for an answer
written by hand, and which folders it reads."""
import importlib.util
import os
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "hand_built_answers.py")
spec = importlib.util.spec_from_file_location("hand_built_answers", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)


def found(code):
    return [what for _, what in check.findings(code)]


class AnswerShapes(unittest.TestCase):
    def test_answers_written_by_hand_are_found(self):
        cases = [
            ('json Ok() { return {{"cmd", "set-wipe"}, {"status", "ok"}}; }', '{"status", ...} member'),
            ('return {{"status", failed ? "error" : "ok"}, {"cmd", name}};', '{"status", ...} member'),
            ('answer["status"] = "error";', '["status"] = ...'),
            ('reply["status"] = saved ? "ok" : "error";', '["status"] = ...'),
            ('return R"({"cmd":"x","status":"ok"})";', "answer text in a literal"),
        ]
        for code, what in cases:
            with self.subTest(code=code):
                self.assertEqual(found(code), [what])

    def test_other_status_members_and_reads_are_not_answers(self):
        cases = [
            'entry["status"] = row.status;',                   # a row's review status
            'out["status"] = layout.status;',                  # a window's status line
            'if (answer["status"] == "ok") Done();',           # reading an answer
            'json note = {{"status", note.status}, {"id", 1}};',
            'return CommandRefusal("set-wipe", "value must be a number");',
            '// {"cmd":"x","status":"ok"} as the comment shows',
            '{"example", R"({"cmd":"x"})", R"({"cmd":"x","status":"ok"})"},',
        ]
        for code in cases:
            with self.subTest(code=code):
                self.assertEqual(found(code), [])


class ProductFolders(unittest.TestCase):
    def test_every_product_folder_is_read_and_nothing_else(self):
        with tempfile.TemporaryDirectory() as root:
            for path in ["app/a.cpp", "media/cache/b.cpp", "tracker/c.h", "tests/d.cpp", "bench/e.cpp",
                         "fuzz/f.cpp", "build/g.cpp", ".git/h.cpp", "docs/notes.md", "ui/tests/i.cpp"]:
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                open(os.path.join(root, path), "w").close()
            read = sorted(os.path.relpath(path, root) for path in check.product_files(root))
        self.assertEqual(read, ["app/a.cpp", "media/cache/b.cpp", "tracker/c.h", "ui/tests/i.cpp"])


if __name__ == "__main__":
    unittest.main()
