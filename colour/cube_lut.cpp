/*
 * Reads a 3D ".cube" table into a CubeLut and applies it to RGBA float pixels. ReadCubeFile feeds
 * the file line by line to a CubeReading, which fills the table, stops at the first bad line with
 * a reason, and checks the whole in Finish. Applying maps each channel through the domain to a
 * grid position and blends the eight entries around it. The sampler relies on what the reader has
 * enforced: at least two entries per axis, a full table and a domain of positive width.
 */
#include "colour/cube_lut.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>
#include <system_error>

#include "foundation/text.h"

namespace {

// The carriage return is included because getline leaves it at the end of lines from files with
// CRLF endings.
constexpr std::string_view kBlanks = " \t\r\f\v";

// The next blank-separated word of `line` from `at`; empty at the end.
std::string_view NextWord(std::string_view line, size_t& at) {
    const size_t start = line.find_first_not_of(kBlanks, at);
    if (start == std::string_view::npos) {
        at = line.size();
        return {};
    }
    const size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
    at = end;
    return line.substr(start, end - start);
}

// The whole word must be used up, so "0.5x" and an empty word fail. from_chars ignores the locale,
// but it accepts "inf" and "nan", hence the finite checks in the callers.
bool ParseFloat(std::string_view word, float& value) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// Three numbers from `at`; false when fewer than three read.
bool ReadTriple(std::string_view line, size_t at, float (&out)[3]) {
    for (float& value : out) {
        if (!ParseFloat(NextWord(line, at), value)) return false;
    }
    return true;
}

// Needs a non-empty word; ReadLine returns on an empty keyword before it asks.
bool StartsDataLine(std::string_view word) {
    const char first = word.front();
    return (first >= '0' && first <= '9') || first == '.' || first == '-' || first == '+';
}

struct CubeReading {
    CubeLut& lut;
    std::string reason;
    int64_t expected_values = 0;
    int line_number = 0;
    bool one_dimensional = false;  // a LUT_1D_SIZE line was read

    // Returns false so that a check can store its reason and leave in one statement.
    bool Fail(std::string why) {
        reason = std::move(why);
        return false;
    }
    bool ReadSize(std::string_view line, size_t at) {
        int32_t size = 0;
        const std::string_view word = NextWord(line, at);
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), size);
        if (error != std::errc() || end != word.data() + word.size() || size < kSmallestCubeSize ||
            size > kLargestCubeSize) {
            return Fail("LUT_3D_SIZE must be a whole number from 2 to 256");
        }
        // A size of 0 stands for "no size line so far", here and in ReadLine and Finish.
        if (lut.size != 0) return Fail("it has more than one LUT_3D_SIZE line");
        lut.size = size;
        // Counts floats, not lines: size 33 asks for 35,937 lines and 107,811 values.
        expected_values = static_cast<int64_t>(size) * size * size * 3;
        return true;
    }
    bool ReadDomain(std::string_view keyword, std::string_view line, size_t at, std::array<float, 3>& bound) {
        float domain[3];
        if (!ReadTriple(line, at, domain) || !std::all_of(domain, domain + 3, [](float v) { return std::isfinite(v); }))
            return Fail(std::string(keyword) + " must be three finite numbers (line " + std::to_string(line_number) +
                        ")");
        std::copy(domain, domain + 3, bound.begin());
        return true;
    }
    // "LUT_3D_INPUT_RANGE low high": one domain for the three channels.
    bool ReadInputRange(std::string_view line, size_t at) {
        float low = 0.0f, high = 0.0f;
        if (!ParseFloat(NextWord(line, at), low) || !ParseFloat(NextWord(line, at), high) || !std::isfinite(low) ||
            !std::isfinite(high))
            return Fail("LUT_3D_INPUT_RANGE must be two finite numbers (line " + std::to_string(line_number) + ")");
        lut.domain_min.fill(low);
        lut.domain_max.fill(high);
        return true;
    }
    bool ReadData(std::string_view line) {
        float rgb[3];
        // OpenColorIO refuses such a line too, rather than reading a table
        // that comes out short.
        if (!ReadTriple(line, 0, rgb))
            return Fail("line " + std::to_string(line_number) +
                        " is not three numbers, as a line of the table must be");
        for (float v : rgb) {
            if (!std::isfinite(v))
                return Fail("line " + std::to_string(line_number) + " holds a number that is not finite");
        }
        // Checked before the insert, so the table never grows past the size the file declared.
        if (static_cast<int64_t>(lut.values.size()) >= expected_values) {
            return Fail("it has more data lines than LUT_3D_SIZE " + std::to_string(lut.size) + " asks for");
        }
        lut.values.insert(lut.values.end(), rgb, rgb + 3);
        return true;
    }
    bool ReadLine(std::string_view line) {
        ++line_number;
        if (line.empty() || line.front() == '#') return true;
        size_t at = 0;
        const std::string_view keyword = NextWord(line, at);
        if (keyword == "LUT_3D_SIZE") return ReadSize(line, at);
        if (keyword == "DOMAIN_MIN") return ReadDomain(keyword, line, at, lut.domain_min);
        if (keyword == "DOMAIN_MAX") return ReadDomain(keyword, line, at, lut.domain_max);
        if (keyword == "LUT_3D_INPUT_RANGE") return ReadInputRange(line, at);
        // Only noted: the numbers of a 1D table are then skipped, as no 3D size is set, and Finish
        // can name the real reason.
        if (keyword == "LUT_1D_SIZE") one_dimensional = true;
        if (keyword.empty()) return true;
        if (lut.size > 0 && StartsDataLine(keyword)) return ReadData(line);
        return true;  // the title, data before the size line, other keywords
    }
    bool Finish() {
        if (lut.size == 0)
            return Fail(one_dimensional ? "it is a 1D LUT (LUT_1D_SIZE), and only 3D tables (LUT_3D_SIZE) are applied"
                                        : "it has no LUT_3D_SIZE line");
        // Left to the end because the two bounds may come in either order. It also keeps the
        // divisor in CubeDomainPlace above zero; written as a negation, it refuses equal bounds
        // too.
        for (int c = 0; c < 3; ++c)
            if (!(lut.domain_max[c] > lut.domain_min[c])) return Fail("its domain's maximum is not above its minimum");
        // Only a table that is too short gets here, as ReadData has already refused extra lines.
        if (static_cast<int64_t>(lut.values.size()) != expected_values) {
            return Fail("it holds " + std::to_string(lut.values.size() / 3) + " of the " +
                        std::to_string(expected_values / 3) + " entries LUT_3D_SIZE " + std::to_string(lut.size) +
                        " asks for");
        }
        return true;
    }
};

}  // namespace

// Clears `lut` first. After a failure it may hold part of a table, so its contents count only when
// the result is true.
bool ReadCubeFile(CubeLut& lut, const std::filesystem::path& path, std::string* reason) {
    lut = CubeLut{};
    CubeReading reading{lut, {}};
    const auto report = [&](bool ok) {
        if (!ok && reason != nullptr) *reason = reading.reason;
        return ok;
    };
    std::error_code error;
    // A FIFO or a device would block the reader or never end.
    if (!std::filesystem::is_regular_file(path, error)) return report(reading.Fail("it is not a readable file"));
    std::ifstream file(path, std::ios::binary);
    if (!file) return report(reading.Fail("it cannot be opened"));
    std::string line;
    while (std::getline(file, line)) {
        if (!reading.ReadLine(line)) return report(false);
    }
    // getline stops the loop both at the end and on a read error; asking here keeps a broken read
    // from being reported as a short table.
    if (file.bad()) return report(reading.Fail("it could not be read to the end"));
    return report(reading.Finish());
}

float CubeDomainPlace(const CubeLut& lut, int channel, float value) {
    // A NaN would pass through clamp and reach the integer cast in SampleCube, which is undefined
    // for it. Infinities clamp to 0 or 1.
    if (std::isnan(value)) return 0.0f;
    const float low = lut.domain_min[channel], high = lut.domain_max[channel];
    return std::clamp((value - low) / (high - low), 0.0f, 1.0f);
}

std::string CubeLutRefusal(const std::filesystem::path& path, const std::string& reason) {
    return "LUT not loaded: " + SanitizeUtf8(path.filename().string()) + ": " + reason;
}

namespace {

// The entry at (r, g, b), red running fastest as in the file.
const float* CubeEntry(const CubeLut& lut, int32_t r, int32_t g, int32_t b) {
    // For size 33, entry (1, 2, 3) is number (3 * 33 + 2) * 33 + 1 = 3334 and starts at float
    // 10,002.
    const std::size_t n = static_cast<std::size_t>(lut.size);
    return lut.values.data() +
           ((static_cast<std::size_t>(b) * n + static_cast<std::size_t>(g)) * n + static_cast<std::size_t>(r)) * 3;
}

// Trilinear interpolation: finds the grid cell that holds the colour and each channel's fraction
// within it.
std::array<float, 3> SampleCube(const CubeLut& lut, const float* rgb) {
    std::array<int32_t, 3> low{};
    std::array<float, 3> weight{};
    const float last = static_cast<float>(lut.size - 1);
    for (int c = 0; c < 3; ++c) {
        const float at = CubeDomainPlace(lut, c, rgb[c]) * last;
        // Capped at size - 2 so the upper neighbour exists. For size 33, the domain's maximum
        // gives position 32, low 31 and weight 1, which is exactly the last entry.
        low[c] = std::min(static_cast<int32_t>(at), lut.size - 2);
        weight[c] = at - static_cast<float>(low[c]);
    }
    std::array<float, 3> out{};
    // The bits of `corner` choose the lower or upper neighbour for red, green and blue; corner 5
    // is upper red, lower green, upper blue. The eight weights add up to 1.
    for (int corner = 0; corner < 8; ++corner) {
        const int dr = corner & 1, dg = (corner >> 1) & 1, db = (corner >> 2) & 1;
        const float w = (dr ? weight[0] : 1.0f - weight[0]) * (dg ? weight[1] : 1.0f - weight[1]) *
                        (db ? weight[2] : 1.0f - weight[2]);
        const float* entry = CubeEntry(lut, low[0] + dr, low[1] + dg, low[2] + db);
        for (int c = 0; c < 3; ++c) out[c] += w * entry[c];
    }
    return out;
}

}  // namespace

void ApplyCubeLut(const CubeLut& lut, float* rgba, std::size_t pixels) {
    // An empty or partly read table leaves the pixels as they are instead of indexing past its
    // values.
    if (lut.size < kSmallestCubeSize ||
        lut.values.size() != static_cast<std::size_t>(lut.size) * lut.size * lut.size * 3)
        return;
    for (std::size_t i = 0; i < pixels; ++i) {
        float* p = rgba + i * 4;
        const std::array<float, 3> out = SampleCube(lut, p);
        // Three floats are copied, so alpha keeps its value.
        std::copy(out.begin(), out.end(), p);
    }
}
