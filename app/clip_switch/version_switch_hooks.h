#pragma once
// The version switch of the playlist joined to the version board and the
// pipeline: the one place its hooks are filled.
#include <cstdint>
#include <functional>
#include <string>

#include "playlist/add_media_rows_versions.h"

// `load_row` puts a row on screen; `send_event` carries a pipeline request
// to the automation peer (empty: versions missing on disk are not asked for).
VersionSwitchHooks PlayerVersionSwitchHooks(std::function<void(int32_t row)> load_row,
                                            std::function<void(const std::string& line)> send_event);
