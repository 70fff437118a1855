// Letters typed in the frames between the click that opens a text field and
// the field holding the keyboard reach the field once each, in order.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "tests/ui/headless_frame.h"
#include "ui/typed_ahead.h"

namespace {

struct Typing {
    const char* name;
    int field_from;  // the first frame the field is drawn: the click's (0) or the next
    std::vector<std::string> letters_per_frame;
};

class TypedAheadField : public ::testing::TestWithParam<Typing> {};

TEST_P(TypedAheadField, EveryLetterArrivesOnceAndInOrder) {
    const Typing& typing = GetParam();
    testsupport::HeadlessFrames frames;
    TypedAhead typed;
    char buffer[64] = {};
    std::string expected;
    for (int frame = 0; frame < 8; ++frame) {
        if (frame < static_cast<int>(typing.letters_per_frame.size())) {
            for (const char letter : typing.letters_per_frame[static_cast<size_t>(frame)])
                frames.Io().AddInputCharacter(static_cast<unsigned>(letter));
            expected += typing.letters_per_frame[static_cast<size_t>(frame)];
        }
        frames.Step(ImVec2(-100.0f, -100.0f), false, [&] {
            if (frame == 0) StartTypedAhead(typed);
            if (frame < typing.field_from) return;
            if (frame == typing.field_from) ImGui::SetKeyboardFocusHere();
            ReplayTypedAhead(typed);
            ImGui::InputTextMultiline("##field", buffer, sizeof buffer, ImVec2(300.0f, 60.0f));
            KeepTypedAhead(typed, ImGui::IsItemActive());
        });
    }
    EXPECT_EQ(std::string(buffer), expected) << typing.name;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, TypedAheadField,
    ::testing::Values(Typing{"field in the click's frame, all letters at once", 0, {"Quick note"}},
                      Typing{"field in the click's frame, letters over three frames", 0, {"Qu", "ick", " note"}},
                      Typing{"field a frame later", 1, {"Quick", " no", "te"}}),
    [](const ::testing::TestParamInfo<Typing>& info) { return "case" + std::to_string(info.index); });

}  // namespace
