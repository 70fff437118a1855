// Precompiled once for the libraries whose files read and write JSON:
// nlohmann/json, its parser and writer compiled once (model/json_instances.h),
// and the standard headers they use.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/json_instances.h"
