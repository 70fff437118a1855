#pragma once
// Records of a text and numbers ordered by the text first, so that a set of
// them keeps the entries of one file together.
#include <cstdint>
#include <string>
#include <tuple>

// A picture asked of the thumbnail maker: {0, frame, media path}.
struct ThumbRequestKey {
    int32_t a = 0;
    int32_t frame = 0;
    std::string path;
};

// By text (byte order), then the second number, then the first.
inline bool LessByTextThenNumbers(const ThumbRequestKey& x, const ThumbRequestKey& y) {
    return std::tie(x.path, x.frame, x.a) < std::tie(y.path, y.frame, y.a);
}

inline bool operator<(const ThumbRequestKey& x, const ThumbRequestKey& y) { return LessByTextThenNumbers(x, y); }

// A media key and a frame number.
struct TextAndNumber {
    std::string text;
    int32_t number = 0;
};

// By text (byte order), then the number.
inline bool LessByTextThenNumber(const TextAndNumber& x, const TextAndNumber& y) {
    return std::tie(x.text, x.number) < std::tie(y.text, y.number);
}

inline bool operator<(const TextAndNumber& x, const TextAndNumber& y) { return LessByTextThenNumber(x, y); }
