#include "ui/toolkit/wrapped_field_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/ui/headless_frame.h"

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The text read back as words: inserted breaks only ever stand for blanks.
std::string Words(const std::string& text) {
    std::stringstream in(text);
    std::string out;
    for (std::string word; in >> word;) out += word + " ";
    return out;
}

TEST(WrapTextForField, BreaksBetweenWordsWithinTheWidthAndKeepsTheTextsOwnBreaks) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(0, 0), false, [] {
        const std::string notes =
            "New\n- Faster scrubbing over long movies on network shares\n\n- \xC3\xA9t\xC3\xA9 grade presets";
        const float width = ImGui::CalcTextSize("Faster scrubbing over").x;
        const std::string wrapped = WrapTextForField(notes, width);
        EXPECT_EQ(Words(wrapped), Words(notes));
        for (const std::string& line : LinesOf(wrapped)) EXPECT_LE(ImGui::CalcTextSize(line.c_str()).x, width) << line;
        EXPECT_EQ(LinesOf(wrapped)[0], "New");
        EXPECT_EQ(LinesOf(wrapped)[2], "over long movies on");
        EXPECT_NE(wrapped.find("\n\n"), std::string::npos) << "the empty line stays";
        EXPECT_EQ(WrapTextForField(notes, 10000.0f), notes) << "a wide field changes nothing";
    });
}

// A host or file name stays whole on its line: its dots are not places to
// break, blanks are.
TEST(WrapTextForField, NamesAreNeverBrokenAtTheirDotsOrUnderscores) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(0, 0), false, [] {
        for (const std::string name : {"huggingface.co.", "sq010_sh030_plate_v001.1001.exr"}) {
            const std::string text = "models from " + name + " are kept";
            // Room for all of the name but its last letters: it moves down whole.
            const float width = ImGui::CalcTextSize(("models from " + name.substr(0, name.size() - 2)).c_str()).x;
            const std::vector<std::string> lines = LinesOf(WrapTextForField(text, width));
            ASSERT_GE(lines.size(), 2u) << name;
            EXPECT_EQ(lines[0], "models from") << name;
            EXPECT_EQ(lines[1].rfind(name, 0), 0u) << lines[1];
        }
    });
}

// A name wider than the line breaks after one of its parts, never inside a
// number; a part wider than the line alone keeps its digits together.
TEST(WrapTextForField, ANameWiderThanTheLineBreaksBetweenItsParts) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(0, 0), false, [] {
        const std::string note = "sq010_sh010_comp_v002: \xC3\xA9t\xC3\xA9";
        const float width = ImGui::CalcTextSize("sq010_sh010_comp_v00").x;
        const std::vector<std::string> lines = LinesOf(WrapTextForField(note, width));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "sq010_sh010_comp_");
        EXPECT_EQ(lines[1].rfind("v002:", 0), 0u) << lines[1];
        const std::vector<std::string> digits =
            LinesOf(WrapTextForField("take12345678", ImGui::CalcTextSize("take1234").x));
        ASSERT_EQ(digits.size(), 2u);
        EXPECT_EQ(digits[0], "take");
        EXPECT_EQ(digits[1], "12345678");
    });
}

TEST(WrapTextForField, AFieldNarrowerThanALetterStillEndsAndNeverSplitsACharacter) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(0, 0), false, [] {
        const std::string word = "\xC3\xA9t\xC3\xA9";
        const std::string wrapped = WrapTextForField(word, 1.0f);
        EXPECT_EQ(wrapped, "\xC3\xA9\nt\n\xC3\xA9");
        EXPECT_EQ(WrapTextForField("", 1.0f), "");
    });
}

}  // namespace

// A find's match in the text selects the same letters in the wrapped field,
// wherever the wrapping put breaks and dropped blanks before it.
TEST(WrappedOffsetOf, AMatchInTheTextSelectsTheSameLettersWhenWrapped) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(0, 0), false, [] {
        const std::string text =
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            "Files:  *   \nCopyright: 2003-2018 Tim Kientzle and the libarchive authors";
        const std::string wrapped = WrapTextForField(text, ImGui::CalcTextSize("Copyright: 2003-2018").x);
        ASSERT_NE(wrapped, text) << "the case needs breaks";
        for (const std::string word : {"Format", "copyright-format", "Files", "Copyright", "Tim", "authors"}) {
            const std::size_t at = text.find(word);
            ASSERT_NE(at, std::string::npos);
            const std::size_t start = WrappedOffsetOf(text, wrapped, at);
            const std::size_t end = WrappedOffsetOf(text, wrapped, at + word.size());
            std::string selected = wrapped.substr(start, end - start);
            std::erase(selected, '\n');  // a word too long for a line is selected across its break
            EXPECT_EQ(selected, word) << wrapped;
        }
        EXPECT_EQ(WrappedOffsetOf(text, wrapped, text.size()), wrapped.size());
    });
}
