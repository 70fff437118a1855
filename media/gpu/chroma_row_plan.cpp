#include "media/gpu/chroma_row_plan.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The filter's working scale: a weight of one is 2^54, a tap's distance from
// the row it serves 2^30 a chroma row.
constexpr int64_t kChromaTapOne = int64_t{1} << 54;
constexpr int64_t kChromaTapDistanceOne = int64_t{1} << 30;
// Taps lighter than this share of one are dropped from the filter's ends.
constexpr double kChromaTapDropShare = 0.002;
constexpr int32_t kChromaWeightOne = 4096;
// Both planes' siting, in 1/256 of a picture row from the top edge: chroma
// between a pair of rows, taken as sited on its own (halved) grid.
constexpr int64_t kChromaSiting = 128;

struct ChromaTapFilter {
    int32_t taps = 0;
    std::vector<int32_t> first;   // the first chroma row of each picture row
    std::vector<int64_t> weight;  // `taps` a picture row
    int64_t& At(int32_t row, int32_t tap) { return weight[static_cast<size_t>(row) * taps + tap]; }
};

// Bilinear weights of three taps a row, from the fixed-point step between
// picture rows in chroma rows.
ChromaTapFilter ChromaTentFilter(int32_t chromaRows, int32_t rows, int64_t step) {
    ChromaTapFilter filter;
    filter.taps = std::max(std::min(3, chromaRows - 2), 1);
    filter.first.resize(rows);
    filter.weight.resize(static_cast<size_t>(rows) * filter.taps);
    // Each row's centre in 1/2^17 of a chroma row.
    int64_t centre = ((kChromaSiting * step) >> 7) - ((kChromaSiting << 16) >> 7);
    for (int32_t row = 0; row < rows; ++row) {
        // Division truncating toward zero, as the filter's own does.
        auto tap = static_cast<int32_t>((centre - (filter.taps - 2) * (int64_t{1} << 16)) / (int64_t{1} << 17));
        filter.first[row] = tap;
        for (int32_t t = 0; t < filter.taps; ++t, ++tap) {
            const int64_t distance = std::llabs(int64_t{tap} * (int64_t{1} << 17) - centre) << 13;
            filter.At(row, t) = std::max<int64_t>(kChromaTapDistanceOne - distance, 0) * (kChromaTapOne >> 30);
        }
        centre += 2 * step;
    }
    return filter;
}

// Drops near-zero taps from each row's start (moving its first row down, while
// the rows stay in order) and counts those at its end; the widest row left
// sets the filter's size.
int32_t TrimChromaTaps(ChromaTapFilter& filter) {
    const double drop = kChromaTapDropShare * static_cast<double>(kChromaTapOne);
    const auto rows = static_cast<int32_t>(filter.first.size());
    int32_t widest = 0;
    for (int32_t row = rows - 1; row >= 0; --row) {
        int64_t dropped = 0;
        for (int32_t t = 0; t < filter.taps; ++t) {
            dropped += std::llabs(filter.At(row, 0));
            if (static_cast<double>(dropped) > drop) break;
            if (row < rows - 1 && filter.first[row] >= filter.first[row + 1]) break;
            for (int32_t k = 1; k < filter.taps; ++k) filter.At(row, k - 1) = filter.At(row, k);
            filter.At(row, filter.taps - 1) = 0;
            ++filter.first[row];
        }
        int32_t kept = filter.taps;
        dropped = 0;
        for (int32_t t = filter.taps - 1; t > 0; --t) {
            dropped += std::llabs(filter.At(row, t));
            if (static_cast<double>(dropped) > drop) break;
            --kept;
        }
        widest = std::max(widest, kept);
    }
    // The vertical filter's size is kept even on x86 unless a single tap is enough.
    return widest == 1 ? 1 : (widest + 1) & ~1;
}

ChromaTapFilter ResizedChromaFilter(ChromaTapFilter& filter, int32_t taps) {
    ChromaTapFilter resized;
    resized.taps = taps;
    resized.first = filter.first;
    resized.weight.assign(filter.first.size() * static_cast<size_t>(taps), 0);
    for (int32_t row = 0; row < static_cast<int32_t>(filter.first.size()); ++row) {
        for (int32_t t = 0; t < std::min(taps, filter.taps); ++t) resized.At(row, t) = filter.At(row, t);
    }
    return resized;
}

// Taps above the first chroma row fold onto it, taps below the last onto the
// last, and the row's window moves inside the plane.
void FoldChromaEdges(ChromaTapFilter& filter, int32_t chromaRows) {
    const int32_t taps = filter.taps;
    for (int32_t row = 0; row < static_cast<int32_t>(filter.first.size()); ++row) {
        int32_t& first = filter.first[row];
        if (first < 0) {
            for (int32_t t = 1; t < taps; ++t) {
                const int32_t onto = std::max(t + first, 0);
                filter.At(row, onto) += filter.At(row, t);
                filter.At(row, t) = 0;
            }
            first = 0;
        }
        if (first + taps > chromaRows) {
            const int32_t shift = first + std::min(taps - chromaRows, 0);
            int64_t below = 0;
            for (int32_t t = taps - 1; t >= 0; --t) {
                if (first + t >= chromaRows) {
                    below += filter.At(row, t);
                    filter.At(row, t) = 0;
                }
            }
            for (int32_t t = taps - 1; t >= 0; --t) filter.At(row, t) = t < shift ? 0 : filter.At(row, t - shift);
            first -= shift;
            filter.At(row, chromaRows - 1 - first) += below;
        }
    }
}

int64_t ChromaRoundedDivision(int64_t value, int64_t by) {
    return value >= 0 ? (value + by / 2) / by : (value - by / 2) / by;
}

// Each row's weights in 1/4096, the rounding error of one tap carried into the next.
std::vector<int32_t> NormalisedChromaWeights(ChromaTapFilter& filter) {
    std::vector<int32_t> weights(filter.weight.size());
    for (int32_t row = 0; row < static_cast<int32_t>(filter.first.size()); ++row) {
        int64_t sum = 0;
        for (int32_t t = 0; t < filter.taps; ++t) sum += filter.At(row, t);
        sum = std::max<int64_t>((sum + kChromaWeightOne / 2) / kChromaWeightOne, 1);
        int64_t carried = 0;
        for (int32_t t = 0; t < filter.taps; ++t) {
            const int64_t value = filter.At(row, t) + carried;
            const int64_t weight = ChromaRoundedDivision(value, sum);
            weights[static_cast<size_t>(row) * filter.taps + t] = static_cast<int32_t>(weight);
            carried = value - weight * sum;
        }
    }
    return weights;
}

ChromaRowStep ChromaStepOf(int32_t first, const int32_t* weights, int32_t taps) {
    ChromaRowStep step;
    step.first = first;
    if (taps == 1) return step;
    step.firstWeight = weights[0];
    step.nextWeight = weights[1];
    if (weights[0] + weights[1] == kChromaWeightOne && static_cast<uint32_t>(weights[1]) <= kChromaWeightOne) {
        step.kind = weights[1] < kChromaWeightOne / 2 ? ChromaRowKind::kFirst : ChromaRowKind::kMean;
    } else {
        step.kind = ChromaRowKind::kWeighted;
    }
    return step;
}

}  // namespace

ChromaRowPlan PlanChromaRows(int32_t height) {
    ChromaRowPlan plan;
    if (height < 1) return plan;
    const int32_t chromaRows = (height + 1) / 2;
    const int64_t step = ((int64_t{chromaRows} << 16) + height / 2) / height;
    plan.height = height;
    if (std::llabs(step - 0x10000) < 10) {
        // As many chroma rows as picture rows: each row reads its own.
        for (int32_t row = 0; row < height; ++row) plan.rows.push_back(ChromaRowStep{row});
        return plan;
    }
    ChromaTapFilter tent = ChromaTentFilter(chromaRows, height, step);
    const int32_t taps = TrimChromaTaps(tent);
    if (taps > 2) return ChromaRowPlan{};
    ChromaTapFilter filter = ResizedChromaFilter(tent, taps);
    FoldChromaEdges(filter, chromaRows);
    const std::vector<int32_t> weights = NormalisedChromaWeights(filter);
    plan.rows.reserve(static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row) {
        plan.rows.push_back(ChromaStepOf(filter.first[row], weights.data() + static_cast<size_t>(row) * taps, taps));
    }
    return plan;
}

const ChromaRowPlan* ChromaRowPlanFor(int32_t height) {
    static std::mutex guard;
    static std::map<int32_t, std::unique_ptr<const ChromaRowPlan>> plans;
    const std::lock_guard<std::mutex> lock(guard);
    auto found = plans.find(height);
    if (found == plans.end()) {
        found = plans.emplace(height, std::make_unique<const ChromaRowPlan>(PlanChromaRows(height))).first;
    }
    return found->second->rows.empty() ? nullptr : found->second.get();
}
