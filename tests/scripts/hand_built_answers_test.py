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


def found(code, *constants):
    return [what for _, what in check.findings(code, *constants)]


class AnswerShapes(unittest.TestCase):
    def test_answers_written_by_hand_are_found(self):
        cases = [
            ('json Ok() { return {{"cmd", "set-wipe"}, {"status", "ok"}}; }', '{"status", ...} member'),
            ('return {{"status", failed ? "error" : "ok"}, {"cmd", name}};', '{"status", ...} member'),
            ('answer["status"] = "error";', '["status"] = ...'),
            ('reply["status"] = saved ? "ok" : "error";', '["status"] = ...'),
            ('return R"({"cmd":"x","status":"ok"})";', "answer text in a literal"),
            ('answer.emplace("status", "ok");', '.emplace/.at("status") ...'),
            ('answer.try_emplace("status", failed ? "error" : "ok");', '.emplace/.at("status") ...'),
            ('answer.at("status") = "error";', '.emplace/.at("status") ...'),
            # the outcome held in a named constant
            ('constexpr const char* kOk = "ok"; json Ok() { return {{"cmd", "x"}, {"status", kOk}}; }',
             '{"status", ...} member'),
            ('static const std::string kFailed{"error"}; void F(json& r) { r["status"] = kFailed; }',
             '["status"] = ...'),
            ('constexpr char kDone[] = "ok"; void F(json& r) { r.emplace("status", kDone); }',
             '.emplace/.at("status") ...'),
            # pieces of a concatenation, and a literal handed on after another argument
            ('return "{\\"cmd\\":\\"" + name + "\\",\\"status\\":\\"ok\\"}";', "answer text in a literal"),
            ('return "{\\"reason\\":\\"" + std::to_string(n) + " bytes\\",\\"status\\":\\"error\\"}";',
             "answer text in a literal"),
            ('Send(client, R"({"cmd":"x","status":"ok"})");', "answer text in a literal"),
            # literals that follow each other, which the compiler joins into one
            ('return "{\\"cmd\\":\\"x\\"," "\\"status\\":\\"ok\\"}";', "answer text in a literal"),
            ('return "{\\"cmd\\":\\"x\\",\\"status\\":" "\\"error\\"}";', "answer text in a literal"),
            ('out = "Unknown commands answer " "`{\\"cmd\\":\\"...\\",\\"status\\":\\"error\\"}`.";',
             "answer text in a literal"),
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
            # an example answer written from the entry's name, after its example request
            '{"Switches.", R"({"cmd":")" + name + R"("})", R"({"cmd":")" + name + R"(","status":"ok"})"},',
            '{"Answers.", R"j({"cmd":"status"})j", R"j({"status":"ok","cmd":"status"})j"},',
            '{"Answers.", R"({"cmd":"x"})", R"({"cmd":"x",)" R"("status":"ok"})"},',
            'if (answer.at("status") == "ok") Done();',
            'std::string word = Read(); out.emplace("status", word);',
            'const std::string kLabel = "ready"; json row = {{"status", kLabel}};',
        ]
        for code in cases:
            with self.subTest(code=code):
                self.assertEqual(found(code), [])


    def test_a_constant_declared_in_another_file_names_the_outcome(self):
        header = 'inline constexpr char kAnswerOk[] = "ok";'
        constants = check.outcome_constants(list(check.tokens(header)))
        code = 'json Ok() { return {{"cmd", "x"}, {"status", kAnswerOk}}; }'
        self.assertEqual(found(code, constants), ['{"status", ...} member'])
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
