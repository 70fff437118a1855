// Precompiled once for the interface library, whose units each read Dear
// ImGui (its internal header brings every x86 intrinsic, about a second to
// parse) and these standard headers. No JSON: most of its files never read
// it, and a larger header costs each unit more to load than it saves.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>
