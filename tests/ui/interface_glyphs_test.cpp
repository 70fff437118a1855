#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <imgui.h>
#include <stb_truetype.h>

#include "foundation/text.h"
#include "tests/support/build_paths.h"
#include "ui/face_lookup.h"
#include "ui/font_fallback.h"
#include "ui/fonts_files.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "tests/support/skip_kind.h"
#include "tests/ui/interface_fonts_context.h"

namespace {

// Characters in the sources that are never drawn, each with its reason.
const std::map<char32_t, const char*>& NeverDrawn() {
    static const std::map<char32_t, const char*> kNeverDrawn{
        {0xFEFF, "the byte-order mark written to and stripped from files"},
        {0xFDD0, "the playlist reader's private mark for ill-formed bytes"},
        {0xFFFD, "the replacement character: the box itself"},
        {0x1F3AC, "the pilot toast's clapper board: the atlas holds 16-bit characters, it shows as the box"},
    };
    return kNeverDrawn;
}

struct LiteralCharacter {
    char32_t code_point;
    std::string where;  // file:line of the first literal holding it
};

// The bytes of a string literal's body with its escapes resolved (\x, \u, \U
// and octal give their bytes or characters; the other escapes their letter).
std::string LiteralBytes(const std::string& body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 >= body.size()) {
            out += body[i];
            continue;
        }
        const char kind = body[++i];
        auto hex_run = [&](std::size_t max_digits) {
            std::size_t n = 0;
            char32_t value = 0;
            while (n < max_digits && i + 1 < body.size() && std::isxdigit(static_cast<unsigned char>(body[i + 1]))) {
                value = value * 16 + static_cast<char32_t>(std::stoi(std::string(1, body[++i]), nullptr, 16));
                ++n;
            }
            return value;
        };
        if (kind == 'x') {
            out += static_cast<char>(hex_run(2));
        } else if (kind == 'u') {
            AppendUtf8(out, hex_run(4));
        } else if (kind == 'U') {
            AppendUtf8(out, hex_run(8));
        } else if (kind >= '0' && kind <= '7') {
            int value = kind - '0';
            for (int n = 0; n < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7'; ++n)
                value = value * 8 + (body[++i] - '0');
            out += static_cast<char>(value);
        } else {
            out += kind;
        }
    }
    return out;
}

// Every non-ASCII character of the string literals of one source file, with
// comments and character literals left out.
void CollectLiteralCharacters(const std::filesystem::path& file, std::map<char32_t, std::string>& found) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            --i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t stop = close == std::string::npos ? text.size() : close + 1;
            for (; i < stop; ++i) line += text[i] == '\n' ? 1 : 0;
        } else if (c == '\'') {
            for (++i; i < text.size() && text[i] != '\'' && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"') {
            const std::size_t open = text.find('(', i);
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = text.find(close, open);
            const std::string body = text.substr(open + 1, end - open - 1);
            for (char32_t point : DecodeUtf8CodePoints(body))
                if (point >= 0x80) found.emplace(point, file.string() + ":" + std::to_string(line));
            for (; i < end; ++i) line += text[i] == '\n' ? 1 : 0;
            i = end + close.size() - 1;
        } else if (c == '"') {
            std::string body;
            for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
                body += text[i];
                if (text[i] == '\\' && i + 1 < text.size()) body += text[++i];
            }
            for (char32_t point : DecodeUtf8CodePoints(LiteralBytes(body)))
                if (point >= 0x80) found.emplace(point, file.string() + ":" + std::to_string(line));
        }
    }
}

// The folders whose code draws the interface's texts.
std::map<char32_t, std::string> InterfaceLiteralCharacters() {
    std::map<char32_t, std::string> found;
    const std::filesystem::path root = testsupport::kSourceDir;
    for (const char* folder : {"ui", "app", "review", "export", "versions", "session", "online", "tracker", "dictation",
                               "maintenance", "playlist", "viewer"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
                CollectLiteralCharacters(entry.path(), found);
        }
    }
    return found;
}

class InterfaceGlyphsTest : public testsupport::InterfaceFontsContext {
protected:
    void LoadAndBuild(bool classic) {
        InterfaceFontSources sources = DefaultInterfaceFontSources();
        sources.classic = classic;
        LoadInterfaceFontsFrom(context_, 1.0f, sources);
        ASSERT_TRUE(BuildInterfaceAtlas(ImGui::GetIO().Fonts));
    }
};

}  // namespace

TEST(InterfaceTextLiterals, EscapesAndRawCharactersAreBothRead) {
    EXPECT_EQ(LiteralBytes(R"(a\xE2\x80\x94b)"),
              "a\xE2\x80\x94"
              "b");
    EXPECT_EQ(LiteralBytes(R"(\u2022 \U0001F3AC \n)"), "\xE2\x80\xA2 \xF0\x9F\x8E\xAC n");
    EXPECT_EQ(LiteralBytes(R"(\"x\\)"), "\"x\\");
}

TEST_F(InterfaceGlyphsTest, EveryCharacterOfTheProgramsTextsHasAGlyphInEveryLook) {
    const std::map<char32_t, std::string> characters = InterfaceLiteralCharacters();
    ASSERT_TRUE(characters.count(0x2014) && characters.count(0x00D7)) << "the source walk found no dash or times sign";
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic look" : "themed looks");
        LoadAndBuild(classic);
        for (ImFont* font : {UiFont(), UiFontPlain(), UiMonoFont()}) {
            if (font == nullptr) continue;
            for (const auto& [point, where] : characters) {
                if (NeverDrawn().count(point) != 0) continue;
                std::string text;
                AppendUtf8(text, point);
                EXPECT_TRUE(MissingGlyphs(font, text).empty())
                    << MissingGlyphLine(point) << " in " << font->GetDebugName() << ", first used at " << where;
            }
        }
        ImGui::GetIO().Fonts->Clear();
    }
}

TEST_F(InterfaceGlyphsTest, AMissingCharacterIsDrawnAsABoxAndLoggedOnce) {
    LoadAndBuild(false);
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImFont* font = UiFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FallbackChar, IM_UNICODE_CODEPOINT_INVALID);
    const ImFontGlyph* box = font->FallbackGlyph;
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, font->FindGlyphNoFallback('?'));
    // An outline: ink on the edges, none inside; it stands on the baseline of the capitals.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    const int x0 = static_cast<int>(box->U0 * width + 0.5f), y0 = static_cast<int>(box->V0 * height + 0.5f);
    const int x1 = static_cast<int>(box->U1 * width + 0.5f), y1 = static_cast<int>(box->V1 * height + 0.5f);
    ASSERT_GT(x1 - x0, 2);
    ASSERT_GT(y1 - y0, 2);
    EXPECT_EQ(pixels[y0 * width + x0], 0xFF);
    EXPECT_EQ(pixels[(y1 - 1) * width + x1 - 1], 0xFF);
    EXPECT_EQ(pixels[((y0 + y1) / 2) * width + (x0 + x1) / 2], 0x00);
    EXPECT_FLOAT_EQ(box->Y1, font->FindGlyphNoFallback('H')->Y1);

    // A private-use character no face holds and an emoji (above the atlas's
    // 16-bit characters) stay boxes and are logged once; the dash is a glyph.
    ASSERT_FALSE(FaceCovering(0xE000, FaceOutlines::kAny)) << "a face here holds U+E000";
    const std::string text = "\xEE\x80\x80 \xE2\x80\x94 \xF0\x9F\x98\x80 \xEE\x80\x80";
    EXPECT_EQ(MissingGlyphs(font, text), (std::vector<char32_t>{0xE000, 0x1F600}));
    testing::internal::CaptureStdout();
    NoteMissingGlyphs(font, text);
    NoteMissingGlyphs(font, "\xEE\x80\x80");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("missing glyph U+E000"), log.rfind("missing glyph U+E000")) << log;
    EXPECT_NE(log.find("missing glyph U+E000"), std::string::npos) << log;
    EXPECT_NE(log.find("missing glyph U+1F600"), std::string::npos) << log;
    EXPECT_FALSE(AddWantedGlyphs(&atlas)) << "nothing an installed face holds was drawn";
}

// Frames as the player draws them: the atlas may change only between them.
class DrawnGlyphsTest : public InterfaceGlyphsTest {
protected:
    void DrawFrame(const char* text) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(400.0f, 200.0f);
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
        ImGui::Begin("glyphs");
        ImGui::TextUnformatted(text);
        ImGui::End();
        ImGui::Render();
    }
};

TEST_F(DrawnGlyphsTest, AScriptNoFaceHadGainsItsGlyphsInEveryFaceFromTheNextFrameOn) {
    const std::string japanese =
        "\xE6\x97\xA5\xE6\x9C\xAC sh010 \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";  // 日本 sh010 テスト
    if (!FaceCovering(0x65E5, FaceOutlines::kAny))
        SKIP_MISSING() << "no installed face holds Japanese (fonts-noto-cjk)";
    LoadAndBuild(false);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ASSERT_FALSE(MissingGlyphs(UiFont(), japanese).empty());

    DrawFrame(japanese.c_str());
    ASSERT_TRUE(AddWantedGlyphs(atlas));
    EXPECT_EQ(BoxesOfLastFrame().size(), 5u) << "the first frame drew boxes";
    for (ImFont* font : {UiFont(), UiFontPlain(), UiMonoFont()}) {
        if (font == nullptr) continue;
        EXPECT_TRUE(MissingGlyphs(font, japanese).empty()) << font->GetDebugName();
        EXPECT_NE(font->FindGlyph(0x65E5), font->FallbackGlyph) << font->GetDebugName();
    }
    // The glyphs are in the texture, not a blank cell.
    const ImFontGlyph* sun = UiFont()->FindGlyphNoFallback(0x65E5);
    ASSERT_NE(sun, nullptr);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    int ink = 0;
    for (int y = static_cast<int>(sun->V0 * height); y < static_cast<int>(sun->V1 * height); ++y)
        for (int x = static_cast<int>(sun->U0 * width); x < static_cast<int>(sun->U1 * width); ++x)
            ink += pixels[y * width + x] > 128 ? 1 : 0;
    EXPECT_GT(ink, 10);

    // Drawn again, nothing is missing and the atlas stays as it is.
    DrawFrame(japanese.c_str());
    EXPECT_FALSE(AddWantedGlyphs(atlas));
    EXPECT_TRUE(BoxesOfLastFrame().empty());
    // Letters of other scripts are added beside the first ones, which stay.
    std::string shown = japanese;
    for (const auto& [letter, package] : {std::pair{"\xED\x95\x9C", "fonts-noto-cjk"},       // 한
                                          std::pair{"\xE0\xB9\x84", "fonts-tlwg-loma-ttf"},  // ไ
                                          std::pair{"\xE0\xA4\xB9", "fonts-lohit-deva"}}) {  // ह
        shown += letter;
        DrawFrame(letter);
        EXPECT_TRUE(AddWantedGlyphs(atlas)) << "no installed face holds " << letter << " (" << package << ")";
        EXPECT_TRUE(MissingGlyphs(UiFont(), shown).empty()) << shown;
    }
}

// A text tool face added after a script's glyphs were merged into the atlas
// carries them too, or a note in that script would stay boxes in that family.
TEST_F(DrawnGlyphsTest, ATextToolFaceAddedLaterHasTheGlyphsAddedBeforeIt) {
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
    if (!FaceCovering(0x65E5, FaceOutlines::kAny))
        SKIP_MISSING() << "no installed face holds Japanese (fonts-noto-cjk)";
    if (TextToolFontPath(2, 0).empty()) SKIP_MISSING() << "no serif face for the text tool (fonts-liberation)";
    LoadAndBuild(false);
    DrawFrame(japanese.c_str());
    ASSERT_TRUE(AddWantedGlyphs(ImGui::GetIO().Fonts));

    ASSERT_EQ(TextToolFont(2, false, false), UiFont());
    ASSERT_TRUE(AddWantedTextToolFaces());
    ImFont* serif = TextToolFont(2, false, false);
    ASSERT_NE(serif, UiFont());
    EXPECT_TRUE(MissingGlyphs(serif, japanese).empty());
    EXPECT_TRUE(MissingGlyphs(UiFont(), japanese).empty()) << "the faces before keep theirs";
}

namespace {

// The rows of a glyph's picture in the atlas that hold ink (coverage past half).
int InkRowsOf(const ImFont* font, ImWchar c) {
    const ImFontGlyph* glyph = font->FindGlyphNoFallback(c);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    if (glyph == nullptr || pixels == nullptr) return 0;
    int first = -1, last = -1;
    for (int y = static_cast<int>(glyph->V0 * height); y < static_cast<int>(glyph->V1 * height); ++y)
        for (int x = static_cast<int>(glyph->U0 * width); x < static_cast<int>(glyph->U1 * width); ++x)
            if (pixels[y * width + x] > 128) {
                first = first < 0 ? y : first;
                last = y;
            }
    return first < 0 ? 0 : last - first + 1;
}

// A letter's height over its face's capital H, from the face file.
float HeightOverCapital(const std::string& path, int index, char32_t c) {
    const std::vector<char> bytes = ReadFontFileBytes(path);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    stbtt_fontinfo info;
    if (bytes.empty() || stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, index)) == 0) return 0.0f;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, cap = 0;
    stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &cap);
    stbtt_GetCodepointBox(&info, static_cast<int>(c), &x0, &y0, &x1, &y1);
    return cap > 0 ? static_cast<float>(y1 - y0) / static_cast<float>(cap) : 0.0f;
}

}  // namespace

// A line mixing scripts reads as one size when every fallback's capitals are
// as tall as the face's: an ideograph then stands as high over the face's H
// as it does over its own face's H, and a Greek capital from DejaVu Sans is
// the height of H. The serif and handwritten text tool faces have shorter
// capitals for their line than DejaVu and the CJK face.
TEST_F(DrawnGlyphsTest, FallbackLettersAreSizedToTheFacesCapitals) {
    const std::optional<CoveringFace> cjk = FaceCovering(0x65E5, FaceOutlines::kAny);
    if (!cjk) SKIP_MISSING() << "no installed face holds Japanese (fonts-noto-cjk)";
    if (TextToolFontPath(2, 0).empty() || TextToolFontPath(4, 0).empty())
        SKIP_MISSING() << "no serif or handwritten face for the text tool (fonts-liberation2, fonts-comic-neue)";
    InterfaceFontSources sources = DefaultInterfaceFontSources();
    LoadInterfaceFontsFrom(context_, 3.0f, sources);  // large letters: a size apart is pixels apart
    ASSERT_TRUE(BuildInterfaceAtlas(ImGui::GetIO().Fonts));
    DrawFrame("\xE6\x97\xA5\xE6\x9C\xAC");  // 日本
    ASSERT_TRUE(AddWantedGlyphs(ImGui::GetIO().Fonts));
    TextToolFont(2, false, false);
    TextToolFont(4, false, false);
    ASSERT_TRUE(AddWantedTextToolFaces());
    const float ideograph = HeightOverCapital(cjk->path, cjk->index, 0x65E5);
    ASSERT_GT(ideograph, 1.0f);
    for (ImFont* font : {UiFont(), TextToolFont(2, false, false), TextToolFont(4, false, false)}) {
        SCOPED_TRACE(font->GetDebugName());
        const int capital = InkRowsOf(font, 'H');
        ASSERT_GT(capital, 20);
        EXPECT_NEAR(InkRowsOf(font, 0x65E5), capital * ideograph, 1.5);
        if (font != UiFont()) EXPECT_NEAR(InkRowsOf(font, 0x0395), capital, 1.0) << "Greek Epsilon from DejaVu Sans";
    }
}
