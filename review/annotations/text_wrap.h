#pragma once
// Word wrapping of a text drawing, shared by the viewer and the exports so
// that both break a long text into the same lines.
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

// A piece of text's (width, height) in pixels, in the face and size being laid out.
using TextPieceSize = std::function<std::pair<float, float>(std::string_view piece)>;

struct WrappedText {
    std::vector<std::string_view> lines;
    std::vector<std::pair<float, float>> sizes;  // each line's, as measured
};

// The lines of `text`: split at line feeds, then each line wider than
// `width` broken after its last word that still fits (the space at the break
// dropped), or between characters where one word alone is wider. Every line
// keeps at least one character, so a width too small still ends the loop.
WrappedText WrapTextLines(std::string_view text, float width, const TextPieceSize& measure);
