#pragma once
// "set-curve" and "set-hue-range": a script replaces or resets one curve, or
// sets or resets a hue range, of track A's or B's live grade.
struct CommandTable;

void RegisterGradeEditCommands(CommandTable& table);
