#pragma once
// The TrueType fonts that burn-ins and watermarks are drawn with: found by
// fontconfig's matching (the Debian stand-ins of the faces asked for), read
// once per process, shaped line by line (ShapeLine) and rasterised with
// stb_truetype on the processor. A character the face lacks comes from the
// interface's fallback faces, or is the face's replacement box (logged once).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shaped_line.h"

struct BurnInFontData;

class BurnInFont {
public:
    // Null when the file is missing, empty or no TrueType font.
    static std::shared_ptr<BurnInFont> Load(const std::string& path);

    // One line (no line feeds) as it is drawn, in the faces at `pixel_height`.
    ShapedLine Shape(std::string_view text, float pixel_height) const;
    float MeasureText(std::string_view text, float pixel_height) const;
    // 8-bit coverage of one glyph at a sub-pixel shift; the box is its offset
    // from the pen position and the baseline.
    struct Glyph {
        int x0 = 0, y0 = 0, width = 0, height = 0;
        std::vector<unsigned char> coverage;
    };
    // A glyph of a shaped line.
    static Glyph Render(const ShapedLine& line, const ShapedGlyph& glyph, float shift_x, float shift_y);
    // The glyph one character alone is drawn with, at the own face's `scale`.
    Glyph Render(char32_t code_point, float scale, float shift_x) const;
    float Scale(float pixel_height) const;
    float Ascent(float pixel_height) const;

    ~BurnInFont();

private:
    friend class BurnInFontStore;
    BurnInFont() = default;
    // The own face and the fallbacks, each at its scale for the own face's `scale`.
    std::vector<LineFace> Faces(float scale) const;

    std::unique_ptr<BurnInFontData> data_;
    std::vector<std::shared_ptr<BurnInFont>> fallbacks_;  // set once, before the font is handed out
};

// The candidate files of a family (0 sans-serif, 1 Arial's, 2 Times New
// Roman's, 3 Consolas's stand-in) and style, best first.
std::vector<std::string> BurnInFontCandidates(int family, bool bold, bool italic);

class BurnInFontStore {
public:
    using Candidates = std::function<std::vector<std::string>(int family, bool bold, bool italic)>;
    explicit BurnInFontStore(Candidates candidates = BurnInFontCandidates);
    // The first candidate that loads; null when none does.
    std::shared_ptr<BurnInFont> Get(int family, bool bold, bool italic);
    // Each path is read at most once; failures are remembered too.
    std::shared_ptr<BurnInFont> LoadPath(const std::string& path);

private:
    // With the mutex held: the font of `path`, with the fallback faces when asked.
    std::shared_ptr<BurnInFont> LoadLocked(const std::string& path, bool with_fallbacks);

    std::mutex mutex_;
    Candidates candidates_;
    std::map<std::string, std::shared_ptr<BurnInFont>> fonts_;
    std::map<std::string, std::shared_ptr<BurnInFont>> bare_fallbacks_;
};

// The process's store.
BurnInFontStore& TheBurnInFontStore();
