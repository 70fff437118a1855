#pragma once
// Test hooks: environment variables that tests set to provoke rare paths.
// Each is read once, during start-up before main, and never again: a later
// change of the environment does not count.
#include <cstdint>

// "QJ_TEST_REFUSE_ALLOCATIONS": the decode threads' allocation guard refuses
// every this-many-th guarded allocation. 0 means none.
int32_t AllocationRefusalPeriod();
// The period a value of the variable asks for: its decimal value (C library
// reading: leading blanks, a sign, digits, the rest ignored) when 2 or more;
// 0 for unset (null), empty, no digits, 0, 1 or a negative value.
int32_t ParseAllocationRefusalPeriod(const char* value);

// "DOVRANE_TEST_NOTE_COPY_DELAY_MS": how long the note-image store waits before
// copying each image beside a saved playlist, in milliseconds (0..5000).
int32_t NoteCopyDelayMs();
// The delay a value of the variable asks for: unset or empty gives 0; else its
// decimal value clamped to 0..5000.
int32_t ParseNoteCopyDelayMs(const char* value);

// The variables' names.
inline constexpr const char* kRefuseAllocationsVariable = "QJ_TEST_REFUSE_ALLOCATIONS";
inline constexpr const char* kNoteCopyDelayVariable = "DOVRANE_TEST_NOTE_COPY_DELAY_MS";
