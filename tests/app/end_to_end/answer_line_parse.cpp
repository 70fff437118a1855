#include "tests/app/end_to_end/answer_line_parse.h"

#include <cstddef>
#include <iterator>

namespace {

// The harness reads hundreds of "status" answers a suite, each tens of
// kilobytes; the JSON reader compiled at the test files' -O0 took a tenth of
// a suite's processor time. This file is compiled optimised, and the reader
// runs over an iterator type of its own, so that the linker cannot take the
// -O0 copy of the reader another test file made for the usual input types.
struct AnswerByte {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;

    reference operator*() const { return *at; }
    AnswerByte& operator++() {
        ++at;
        return *this;
    }
    AnswerByte operator++(int) {
        AnswerByte before = *this;
        ++at;
        return before;
    }
    bool operator==(const AnswerByte&) const = default;
};

}  // namespace

namespace testsupport {

nlohmann::json ParseAnswerLine(std::string_view text) {
    return nlohmann::json::parse(AnswerByte{text.data()}, AnswerByte{text.data() + text.size()}, nullptr, false);
}

}  // namespace testsupport
