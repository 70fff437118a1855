// Precompiled once for the player's own library: the shared JSON header's
// contents, Dear ImGui, and the player's state and playlist headers that
// most of its files include. Its units are many and each parsed these again.
#pragma once

#include "cmake/pch/library_pch.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
