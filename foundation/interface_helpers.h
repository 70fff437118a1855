#pragma once
// Small helpers of the interface: the name shown for the local person, the
// requests that open the tracker window, the test that sends start-up to the
// default window layout, and the wrap-around step of decode scheduling.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// ---- The local person's name --------------------------------------------------------

// The session logic hands in how to read the local display name stored for
// review sessions (empty until one is set). Without a reader the display
// name counts as empty.
void SetLocalDisplayNameReader(std::function<std::string()> reader);

// The name shown for the local person: the local display name when it is not
// empty, else the system's user name (OsUserName, made well-formed UTF-8),
// else "User". Names exports, burn-in and watermark texts.
std::string LocalUserName();

// The choice LocalUserName makes, given both names.
std::string PickLocalUserName(std::string_view display_name, std::string_view system_user_name);

// ---- Start-up layout and decode scheduling ----------------------------------------

// True unless the saved layout file exists and is not empty: start-up then
// loads the default layout instead.
bool LayoutFileMissingOrEmpty(bool exists, uint64_t size_bytes);

// The position reached from `position` by `step` in a cycle of `count`
// positions. Only steps forward of 1 to min(count, 5) and backward of 1 to
// min(count, 2) move; any other step (0 included) gives the position itself,
// brought into 0 to count - 1. A count of 0 or less gives 0.
int32_t StepWrappedIndex(int32_t position, int32_t step, int32_t count);
