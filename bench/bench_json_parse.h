#pragma once
// The reference of the session benchmarks: every message text parsed once an
// iteration, the least any handling of those messages pays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace benchmedia {

inline void ParseEachText(benchmark::State& state, const std::vector<std::string>& texts) {
    for (auto _ : state)
        for (const std::string& text : texts) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

}  // namespace benchmedia
