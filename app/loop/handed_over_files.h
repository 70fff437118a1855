#pragma once
// Files and links that later launches handed to this player: taken once per
// tick, the window comes to the front, and the paths become playlist rows (a
// batch of one link opens the link).
#include <string>
#include <vector>

struct PlayerLoop;

// Tick, after the automation commands (also runs the link opening).
void OpenHandedOverFiles(PlayerLoop& loop);

// What a batch asks for: exactly one "dovranereview:" text is a link,
// anything else a list of paths.
bool IsLinkBatch(const std::vector<std::string>& batch);

// A seat in a review session that neither hosts nor drives follows the
// pilot: files handed to it become rows, but it does not switch to them.
bool SeatFollowsConnected(bool connected, bool host, bool drives);
