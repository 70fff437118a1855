#pragma once
// A record of two numbers and a text ordered by the text first, so that a
// set of them keeps the entries of one file together.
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
