#!/usr/bin/env python3
"""The test launchers on the entries ctest runs of a program whose case ends
the process mid-suite with status 0: each entry must fail and name that case,
while a death test's child that ends with 0 passes and a program whose cases
all skipped still reports the skip; an entry killed outright leaves no case
file once the next one has started.
launchers_test.py PROBE_SUITES_FILE OWN_DISPLAY_LAUNCHER"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import unittest

OWN_DISPLAY = sys.argv.pop(2) if len(sys.argv) > 2 else ""
SUITES_FILE = sys.argv.pop(1) if len(sys.argv) > 1 else ""
ALL_SKIPPED = 77  # the entries' SKIP_RETURN_CODE


def entries():
    """Each entry's name, command and working folder, as ctest reads them."""
    with open(SUITES_FILE, encoding="utf-8") as file:
        text = file.read()
    found = {}
    for words in re.findall(r"^add_test\((.*)\)$", text, re.M):
        name, *command = re.findall(r"\[==\[(.*?)\]==\]", words)
        folder = re.search(r"\[==\[%s\]==\] PROPERTIES WORKING_DIRECTORY \[==\[(.*?)\]==\]" % re.escape(name), text)
        found[name] = (command, folder.group(1))
    return found


def command_of(name, launcher):
    """The entry's command with `launcher` (None: its own) in front, and its folder."""
    command, folder = entries()[name]
    return ([launcher] + command[1:] if launcher else command), folder


def files_named(start, folders):
    """The files under `folders` whose names begin with `start`."""
    return [os.path.join(where, name) for folder in folders for where, _, names in os.walk(folder)
            for name in names if name.startswith(start)]


class Launchers(unittest.TestCase):
    def run_entry(self, name, launcher=None, **variables):
        command, folder = command_of(name, launcher)
        environment = dict(os.environ, DOVRANE_PROBE_END_EARLY="1", CI="1", **variables)
        return subprocess.run(command, cwd=folder, env=environment, capture_output=True, text=True, timeout=60)

    def test_each_launcher_judges_how_the_program_ended(self):
        cases = [
            ("EndsEarly", 1, "in case: EndsEarly.EndsTheProcess"),
            ("EndsInAChild", 0, None),
            ("SkipsEverything", ALL_SKIPPED, None),
        ]
        for launcher in (None, OWN_DISPLAY):
            for name, status, message in cases:
                with self.subTest(launcher=launcher or "the entry's own", entry=name):
                    done = self.run_entry(name, launcher)
                    self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                    if message:
                        self.assertIn(message, done.stderr)
                    else:
                        self.assertNotIn("whole_run.sh", done.stderr)
                    self.assertNotIn("NeverRunsWhenEndedEarly", done.stdout)

    def test_an_entry_killed_outright_leaves_no_case_file_behind_the_next_launch(self):
        for launcher in (None, OWN_DISPLAY):
            with self.subTest(launcher=launcher or "the entry's own"), tempfile.TemporaryDirectory() as temporary:
                command, folder = command_of("Hangs", launcher)
                environment = dict(os.environ, DOVRANE_PROBE_HANG="1", CI="1", TMPDIR=temporary)
                # Killed with all it started, as ctest ends an entry on its timeout.
                entry = subprocess.Popen(command, cwd=folder, env=environment, stdout=subprocess.PIPE, text=True,
                                         start_new_session=True)
                try:
                    self.assertIn("hanging\n", iter(entry.stdout.readline, ""))
                finally:
                    os.killpg(entry.pid, signal.SIGKILL)
                    entry.wait()
                    entry.stdout.close()
                done = self.run_entry("SkipsEverything", launcher, TMPDIR=temporary)
                self.assertEqual(done.returncode, ALL_SKIPPED, done.stdout + done.stderr)
                left = files_named("running-case.%d." % entry.pid, [temporary, os.path.dirname(command[1])])
                self.assertEqual(left, [])

    def test_the_display_launcher_gives_every_program_of_a_build_its_one_shader_cache(self):
        with tempfile.TemporaryDirectory() as build:
            open(os.path.join(build, "CMakeCache.txt"), "w", encoding="utf-8").close()
            program = os.path.join(build, "tests", "ui", "prints_cache")
            os.makedirs(os.path.dirname(program))
            with open(program, "w", encoding="utf-8") as file:
                file.write('#!/bin/sh\necho "cache=${MESA_SHADER_CACHE_DIR:-none}"\n')
            os.chmod(program, 0o755)
            for named, expected in ((None, os.path.join(build, "test-shader-cache")), ("/chosen", "/chosen")):
                with self.subTest(named=named):
                    environment = {key: value for key, value in os.environ.items() if key != "MESA_SHADER_CACHE_DIR"}
                    if named:
                        environment["MESA_SHADER_CACHE_DIR"] = named
                    done = subprocess.run([OWN_DISPLAY, program], env=environment, capture_output=True, text=True,
                                          timeout=60)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertIn("cache=%s\n" % expected, done.stdout)


if __name__ == "__main__":
    unittest.main()
