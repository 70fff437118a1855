// Precompiled once for every benchmark program: Google Benchmark,
// nlohmann/json (its parser and writer compiled once, model/json_instances.h)
// and the standard headers most benchmarks use. The programs are many small
// files, so parsing these headers again in each was most of their compile.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "model/json_instances.h"
