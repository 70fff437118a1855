#pragma once
// The one sentence an entry or button shows, disabled, when what it stands for
// comes in a later build: the control stays where users will look for it and
// says why it does nothing.

inline constexpr const char* kNotInThisBuildYet = "Not in this build yet.";
