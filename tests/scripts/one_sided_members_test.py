#!/usr/bin/env python3
"""The one-sided members check over a small checkout of its own: records
whose members are written and read, only written, only read, and a member
name two records share, one reading it and the other writing it."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "one-sided-members.py")

SOURCES = {
    "app/state.h": """#pragma once
struct DragModes {
    bool exposure = false;
};
struct KeyState {
    DragModes drag_modes;   // the keys write it
    int presses = 0;        // written and read
};
struct PictureState {
    DragModes grade_drag;   // the viewer reads it; nothing writes it
    bool hovered = false;   // shares its name with ClickFacts::hovered
};
struct ClickFacts {
    bool hovered = false;
};
struct DrawCounts {
    int drawn = 0, skipped = 0;                      // skipped: only written
    std::map<int, int> widths, heights;              // widths: only read
};
struct Delay {
    double due = -1.0;
    void Ask(double now) { due = now; }
    bool Due() const { return due > 0.0; }
};
struct PanelLive {
    Delay save;           // its changing method writes it
    Delay probe;          // only its const method is called: only read
    int opened = 0;       // stepped through the accessor
    bool italic = false;  // its address goes to a checkbox
};
PanelLive& Panel();
struct Unreadable {
    int file_frame = -1;  // filled by the braces the cell's map is given
};
struct Cell {
    std::map<int, Unreadable> unreadable;
};
struct About {
    int vram_mb = -1;  // only read: the braces below fill a member merely named like a variable of this record
};
struct Texts {
    Cell info;
};
struct Links {
    int next = 0;   // its step's value makes each client
    int ticks = 0;  // only stepped: only written
};
void MakeClient(int generation);
struct SummaryRow {
    bool raised = false;
};
struct DrawnRow {
    bool raised = false;  // read through the variable of a range loop named like a summary row
};
void Show(bool raised);
struct Modes {
    bool exposure = false;  // toggled through its member pointer
};
void Checkbox(bool* value);
void ShowCursor(const DragModes& modes);
void Toggle(DragModes& modes);
""",
    "app/state.cpp": """#include "app/state.h"
void Use(KeyState& keys, PictureState& picture, ClickFacts& facts) {
    keys.drag_modes.exposure = true;
    ++keys.presses;
    if (keys.presses > 2) return;
    ShowCursor(picture.grade_drag);
    if (picture.grade_drag.exposure) return;
    facts.hovered = picture.hovered;
    Toggle(keys.drag_modes);
}
void Draw() {
    Panel().save.Ask(1.0);
    ++Panel().opened;
    Checkbox(&Panel().italic);
    if (Panel().probe.Due() || Panel().save.Due() || Panel().opened > 1 || Panel().italic) return;
}
int Fill(Texts& texts, const About& info, Modes& modes) {
    texts.info.unreadable[1] = {2};
    texts.info = {};
    bool Modes::*flag = &Modes::exposure;
    modes.*flag = true;
    return texts.info.unreadable[1].file_frame + info.vram_mb + modes.exposure;
}
void Connect(Links& links) {
    MakeClient(links.next++);
    ++links.ticks;
    for (int i = 0; i < 2; links.ticks++) {}
}
void Rows(SummaryRow& row, std::vector<DrawnRow>& rows) {
    row.raised = row.raised || rows.empty();
    rows[0].raised = true;
    for (const DrawnRow& row : rows) Show(row.raised);
}
int Count(DrawCounts& counts) {
    counts.drawn += 1;
    counts.skipped = 2;
    counts.heights[1] = 3;
    return counts.drawn + counts.heights.size() + counts.widths.size();
}
""",
    "tests/state_test.cpp": """#include "app/state.h"
void Test(PictureState& picture) { picture.grade_drag.exposure = true; }
""",
}


class OneSidedMembers(unittest.TestCase):
    def run_check(self, allow_lines=()):
        with tempfile.TemporaryDirectory() as root:
            for relative, text in SOURCES.items():
                os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
                with open(os.path.join(root, relative), "w") as handle:
                    handle.write(text)
            allow = os.path.join(root, "allow")
            with open(allow, "w") as handle:
                handle.write("\n".join(allow_lines))
            return subprocess.run([sys.executable, SCRIPT, "--root", root, "--allow", allow], capture_output=True,
                                  text=True)

    def test_the_one_sided_members_are_listed_and_fail_the_check(self):
        walk = self.run_check()
        self.assertEqual(walk.returncode, 1)
        self.assertIn("app/state.h:10\tPictureState::grade_drag\tonly read", walk.stdout)
        self.assertIn("ClickFacts::hovered\tonly written", walk.stdout)
        # The shared name does not make one record's read the other's: both are one-sided.
        self.assertIn("PictureState::hovered\tonly read", walk.stdout)

    def test_every_name_of_a_line_declaring_several_counts(self):
        walk = self.run_check()
        for line, member, why in ((17, "skipped", "only written"), (18, "widths", "only read")):
            self.assertIn(f"app/state.h:{line}\tDrawCounts::{member}\t{why}", walk.stdout)
        for member in ("drawn", "heights"):
            self.assertNotIn(f"DrawCounts::{member}", walk.stdout)

    def test_a_changing_method_an_address_or_a_step_through_an_accessor_writes(self):
        walk = self.run_check()
        for member in ("save", "opened", "italic"):
            self.assertNotIn(f"PanelLive::{member}\t", walk.stdout)
        self.assertIn("PanelLive::probe\tonly read", walk.stdout)

    def test_braces_given_to_a_holder_and_a_member_pointer_write(self):
        walk = self.run_check()
        self.assertNotIn("Unreadable::file_frame", walk.stdout)
        self.assertNotIn("Modes::exposure", walk.stdout)
        self.assertIn("About::vram_mb\tonly read", walk.stdout)

    def test_a_step_whose_value_is_taken_also_reads(self):
        walk = self.run_check()
        self.assertNotIn("Links::next\t", walk.stdout)
        self.assertIn("Links::ticks\tonly written", walk.stdout)

    def test_a_range_loop_variable_reads_its_own_record(self):
        self.assertNotIn("DrawnRow::raised", self.run_check().stdout)

    def test_members_written_and_read_are_not_listed(self):
        walk = self.run_check()
        self.assertNotIn("KeyState::presses", walk.stdout)
        self.assertNotIn("KeyState::drag_modes", walk.stdout, "passed where it may change: written and read")
        self.assertNotIn("DragModes::exposure", walk.stdout)

    def test_a_test_writing_a_member_does_not_make_it_written(self):
        self.assertIn("PictureState::grade_drag\tonly read", self.run_check().stdout)

    def test_the_allow_list_takes_a_member_out(self):
        walk = self.run_check(["PictureState::grade_drag\tread by the viewer, written by a later change",
                               "ClickFacts::hovered\tkept for a report",
                               "PictureState::hovered\tthe other half of the report",
                               "DrawCounts::skipped\tcounted for a log", "DrawCounts::widths\tfilled by a later change",
                               "PanelLive::probe\tasked by a later change", "About::vram_mb\tmeasured by a later change",
                               "Links::ticks\tcounted for a log"])
        self.assertEqual(walk.stdout, "")
        self.assertEqual(walk.returncode, 0)

    def test_an_allow_entry_no_longer_one_sided_fails_the_check(self):
        allow = ["PictureState::grade_drag\tread by the viewer", "ClickFacts::hovered\tkept for a report",
                 "PictureState::hovered\tthe other half", "DrawCounts::skipped\tcounted for a log",
                 "DrawCounts::widths\tfilled later", "PanelLive::probe\tasked later", "About::vram_mb\tmeasured later",
                 "Links::ticks\tcounted for a log"]
        for gone in ("KeyState::presses\twritten and read", "Vanished::member\tits record was deleted"):
            walk = self.run_check(allow + [gone])
            self.assertEqual(walk.returncode, 1)
            self.assertIn(gone.split("\t")[0] + "\tlisted, but no longer one-sided", walk.stdout)


class MemberLines(unittest.TestCase):
    """Which lines of a record's body declare its data members."""

    @classmethod
    def setUpClass(cls):
        spec = importlib.util.spec_from_file_location("one_sided_members", SCRIPT)
        cls.check = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(cls.check)

    def test_indented_aliases_statics_and_enums_are_not_members(self):
        record = """struct Pacer {
    using Send = std::function<void(const Unit&, Time out)>;
    using Clock = std::chrono::steady_clock;
    static int made;
    static constexpr int kMostQueued = 8;
    static inline std::atomic<int> live{0};
    enum class Kind : int32_t { Audio = 1, Video = 2 };
    typedef int Ticks;
    friend class PacerTest;
    int queued = 0;
    const double rate = 1.0;
};
"""
        self.assertEqual([member for _, member, _, _ in self.check.records_of("pacer.h", record)],
                         ["queued", "rate"])


if __name__ == "__main__":
    unittest.main()
