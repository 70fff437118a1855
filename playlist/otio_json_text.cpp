#include "playlist/otio_json_text.h"

#include <array>
#include <cctype>
#include <limits>

#include <nlohmann/json.hpp>

namespace {

// Strings no document writes (they start with a NUL), each standing for one
// of the words until the parse puts the number in its place.
struct MarkedWord {
    std::string_view word;
    std::string_view marked;  // as JSON text
    std::string_view value;   // the string the parse meets
    double number;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

const std::array<MarkedWord, 6>& MarkedWords() {
    using namespace std::string_view_literals;
    // Longest first, so that "Infinity" is not read as "Inf" and a rest.
    static const std::array<MarkedWord, 6> words = {{
        {"-Infinity", "\"\\u0000-inf\"", "\0-inf"sv, -kInfinity},
        {"Infinity", "\"\\u0000+inf\"", "\0+inf"sv, kInfinity},
        {"-Inf", "\"\\u0000-inf\"", "\0-inf"sv, -kInfinity},
        {"Inf", "\"\\u0000+inf\"", "\0+inf"sv, kInfinity},
        {"-NaN", "\"\\u0000nan\"", "\0nan"sv, std::numeric_limits<double>::quiet_NaN()},
        {"NaN", "\"\\u0000nan\"", "\0nan"sv, std::numeric_limits<double>::quiet_NaN()},
    }};
    return words;
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The marked word that starts at `at` as a whole word; nullptr otherwise.
const MarkedWord* WordAt(std::string_view text, size_t at) {
    if (at > 0 && (IsWordCharacter(text[at - 1]) || text[at - 1] == '-' || text[at - 1] == '.')) return nullptr;
    for (const MarkedWord& word : MarkedWords()) {
        if (text.compare(at, word.word.size(), word.word) != 0) continue;
        const size_t after = at + word.word.size();
        if (after < text.size() && IsWordCharacter(text[after])) continue;
        return &word;
    }
    return nullptr;
}

}  // namespace

std::string OtioWordsAsMarkedStrings(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) out += text[++i];
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        if (const MarkedWord* word = WordAt(text, i)) {
            out += word->marked;
            i += word->word.size() - 1;
            continue;
        }
        out += c;
    }
    return out;
}

nlohmann::json ParseOtioJson(std::string_view text) {
    const std::string marked = OtioWordsAsMarkedStrings(text);
    const nlohmann::json::parser_callback_t numbers = [](int, nlohmann::json::parse_event_t event,
                                                         nlohmann::json& parsed) {
        if (event != nlohmann::json::parse_event_t::value || !parsed.is_string()) return true;
        const std::string& value = parsed.get_ref<const std::string&>();
        if (value.empty() || value.front() != '\0') return true;
        for (const MarkedWord& word : MarkedWords())
            if (value == word.value) {
                parsed = word.number;
                break;
            }
        return true;
    };
    return nlohmann::json::parse(marked, numbers, false);
}
