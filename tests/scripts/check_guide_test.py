#!/usr/bin/env python3
"""The guide check on a page of claims, right and wrong, against the facts
the program prints: check_guide_test.py FACTS_PROGRAM"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_guide.py")
FACTS = sys.argv.pop(1) if len(sys.argv) > 1 else ""

PAGE = """# Claims

- View \u203a Contact Sheet Layout (Ctrl+Shift+L) and File \u203a Open File or Sequence... (Ctrl+O).
- "Enlarge Panel Under the Mouse (or Put It Back)" (Ctrl+Shift+Space); Ctrl+click picks.
- Edit \u203a Preferences... \u203a General is inside the window; `DOVRANE_RELAY_URL`, `$HOME` and `--ipc-port`.
- View \u203a Contact Sheet Layout (Ctrl+Shift+M) is wrong.
- "Toggle Console Window" (Ctrl+Shift+E) is wrong.
- Ctrl+Shift+J is no key.
- File \u203a Export Everything... is no menu entry.
- `DOVRANE_NO_SUCH_VARIABLE` and `--no-such-option` are read nowhere.

    File \u203a Inside a code block is no claim (Ctrl+Shift+J).
"""


class GuideCheck(unittest.TestCase):
    def test_reports_each_wrong_claim_and_nothing_else(self):
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "page.md")
            with open(page, "w", encoding="utf-8") as file:
                file.write(PAGE)
            run = subprocess.run([sys.executable, SCRIPT, FACTS, page], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        wrong = [line.split(": ", 1)[1] for line in run.stdout.splitlines() if ": " in line and "page.md" in line]
        self.assertEqual(sorted(wrong), sorted([
            "View \u203a Contact Sheet Layout is Ctrl+Shift+L, not Ctrl+Shift+M",
            "Ctrl+Shift+E is not the key of Toggle Console Window (Ctrl+Shift+C)",
            "Ctrl+Shift+J is no default key",
            "no menu entry File \u203a Export Everything... is no menu entry.",
            "the variable DOVRANE_NO_SUCH_VARIABLE is read nowhere",
            "the option --no-such-option is read nowhere",
        ]), run.stdout)

    def test_a_variable_the_code_reads_is_listed_in_help_and_one_listed_is_read(self):
        with tempfile.TemporaryDirectory() as folder:
            for relative, text in CODE.items():
                os.makedirs(os.path.join(folder, os.path.dirname(relative)), exist_ok=True)
                with open(os.path.join(folder, relative), "w", encoding="utf-8") as file:
                    file.write(text)
            facts = os.path.join(folder, "facts.sh")
            with open(facts, "w", encoding="utf-8") as file:
                file.write("#!/bin/sh\n" + "".join(f"printf 'variable\\t%s\\n' '{name}'\n" for name in LISTED))
            os.chmod(facts, 0o755)
            page = os.path.join(folder, "page.md")
            open(page, "w").close()
            run = subprocess.run([sys.executable, SCRIPT, facts, "--code", folder, page], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertEqual(run.stdout.splitlines()[:-1], [
            "platform/reads.cpp: reads DOVRANE_UNLISTED, which no --help lists",
            "--help lists DOVRANE_LISTED_ONLY, which the code reads nowhere",
        ], run.stdout)


# A program's reads in each form the check follows; what tests read is no
# business of --help, nor is a build tree's (one may be built beside the check),
# and a lambda that stands in for the environment names nothing.
CODE = {
    "platform/reads.cpp": """
const char* kNamed = "DOVRANE_NAMED";
std::string Setting(const char* fallback, const char* name) { return std::getenv(name); }
std::string SecretName(const std::string& site) { return "DOVRANE_SITE_" + site + "_SECRET"; }
void Reads(const std::string& site) {
    std::getenv("DOVRANE_LISTED");
    std::getenv(kNamed);
    for (const char* name : {"LC_ALL", "LANG"}) std::getenv(name);
    Setting("x", "DOVRANE_PASSED_ON");
    std::getenv(SecretName(site).c_str());
    GetEnvironmentValue(reader, "https_proxy");
    GetEnvironmentValue({}, "DOVRANE_UNLISTED");
    const EnvironmentReader reader = [](const char* name) { return std::getenv(name); };
}
""",
    "tests/platform/reads_test.cpp": 'std::getenv("DOVRANE_TEST_ONLY");',
    "build-asan/platform/reads.cpp": 'std::getenv("DOVRANE_BUILT_ONLY");',
}
LISTED = ["DOVRANE_LISTED", "DOVRANE_NAMED", "LC_ALL", "LANG", "DOVRANE_PASSED_ON", "DOVRANE_SITE_<SITE>_SECRET",
          "HTTPS_PROXY", "DOVRANE_LISTED_ONLY"]


if __name__ == "__main__":
    unittest.main()
