/*
 * Checks a slider whose number can be dragged, turned with the wheel or typed. The first tests
 * call the plain rules directly: parsing text, stepping a value, converting sizes and ending a
 * typed entry. The frame tests then run the real control in headless ImGui frames, where pointer
 * and key input passes through those rules into value_. The open text field is a single state
 * behind TypedValue(), kept from frame to frame, so the fixture resets it before each test. Order
 * matters in the frame tests, because presses, releases and focus each take effect over separate
 * frames.
 */
#include "review/annotations/paint_value_slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <imgui.h>

#include "review/annotations/paint_settings.h"
#include "tests/ui/headless_frame.h"

namespace paint_value_slider_test {

TEST(ParseTypedNumberTest, ReadsADecimalNumberWithACommaAndBlanksAndRefusesTheRest) {
    struct Case {
        const char* text;
        float min, max;
        bool ok;
        float number;
        bool clamped;
    };
    // A comma counts as the decimal point, so " 2,5 " reads as 2.5, but a second comma or a blank
    // between digits refuses the text. A number outside the range is accepted, held to the nearer
    // end and flagged: 12 with a maximum of 10 gives 10. Infinity, NaN and hexadecimal are
    // refused, and so is 1e39, which is too large for a float.
    const Case cases[] = {
        {" 2,5 ", 0.0f, 10.0f, true, 2.5f, false},  {"\t0.5\t", 0.0f, 1.0f, true, 0.5f, false},
        {"12", 0.0f, 10.0f, true, 10.0f, true},     {"-3", 0.0f, 10.0f, true, 0.0f, true},
        {"3,5", 0.0f, 1.0f, true, 1.0f, true},      {"1e1", 0.0f, 100.0f, true, 10.0f, false},
        {"2x", 0.0f, 10.0f, false, 0.0f, false},    {"", 0.0f, 10.0f, false, 0.0f, false},
        {"   ", 0.0f, 10.0f, false, 0.0f, false},   {"2 5", 0.0f, 10.0f, false, 0.0f, false},
        {"1,2,3", 0.0f, 10.0f, false, 0.0f, false}, {"inf", 0.0f, 10.0f, false, 0.0f, false},
        {"nan", 0.0f, 10.0f, false, 0.0f, false},   {"0x10", 0.0f, 100.0f, false, 0.0f, false},
        {"1e39", 0.0f, 10.0f, false, 0.0f, false},
    };
    for (const Case& c : cases) {
        const TypedNumber read = ParseTypedNumber(c.text, c.min, c.max);
        EXPECT_EQ(read.ok, c.ok) << '"' << c.text << '"';
        // The number and the clamp flag are compared only for accepted text.
        if (!c.ok) continue;
        EXPECT_FLOAT_EQ(read.number, c.number) << '"' << c.text << '"';
        EXPECT_EQ(read.clamped, c.clamped) << '"' << c.text << '"';
    }
}

TEST(PaintValueRulesTest, DragAndWheelStepsStayInTheirBounds) {
    // A drag moves a hundredth of the range a pixel, clamped.
    EXPECT_FLOAT_EQ(DraggedPaintValue(0.5f, 0.0f, 1.0f, 10.0f), 0.6f);
    // -1000 pixels at 0.99 each would give -940, so the value stops at the minimum of 1.
    EXPECT_FLOAT_EQ(DraggedPaintValue(50.0f, 1.0f, 100.0f, -1000.0f), 1.0f);
    EXPECT_FLOAT_EQ(DraggedPaintValue(0.9f, 0.0f, 1.0f, 30.0f), 1.0f);

    struct Case {
        const char* what;
        float value, min, max, notches;
        bool size;
        float result;
    };
    // Sizes scale by 1.1 a notch but move at least 0.25 a notch: from 1.0 the factor would add
    // only 0.1, so the result is 1.25, and half a notch adds 0.125. They also stay at 0.25 or more
    // even when the range starts at 0. Other values move 2.5 % of the range, at least 0.005: a
    // range of 0.1 would give 0.0025, so 0.5 goes to 0.505.
    const Case cases[] = {
        {"a notch multiplies the size by 1.1", 20.0f, 1.0f, 100.0f, 1.0f, true, 22.0f},
        {"two notches down", 20.0f, 1.0f, 100.0f, -2.0f, true, 20.0f * std::pow(1.1f, -2.0f)},
        {"a small size moves at least 0.25", 1.0f, 0.0f, 100.0f, 1.0f, true, 1.25f},
        {"and down by 0.25", 1.0f, 0.0f, 100.0f, -1.0f, true, 0.75f},
        {"never below 0.25", 0.3f, 0.0f, 100.0f, -1.0f, true, 0.25f},
        {"never below the minimum", 1.1f, 1.0f, 100.0f, -1.0f, true, 1.0f},
        {"half a notch", 1.0f, 0.0f, 100.0f, 0.5f, true, 1.125f},
        {"nor above the maximum", 99.0f, 1.0f, 100.0f, 1.0f, true, 100.0f},
        {"opacity moves 2.5 % of the range", 0.5f, 0.0f, 1.0f, 1.0f, false, 0.525f},
        {"a tiny range moves at least 0.005", 0.5f, 0.5f, 0.6f, 1.0f, false, 0.505f},
        {"opacity stops at 0", 0.01f, 0.0f, 1.0f, -1.0f, false, 0.0f},
        {"no notch, no change", 0.3f, 0.0f, 1.0f, 0.0f, false, 0.3f},
        {"a value that is not a number stays", NAN, 0.0f, 1.0f, 1.0f, false, NAN},
    };
    for (const Case& c : cases) {
        const float got = WheeledPaintValue(c.value, c.min, c.max, c.notches, c.size);
        // NaN compares unequal to everything, itself included, so EXPECT_NEAR could not confirm
        // it.
        if (std::isnan(c.result)) EXPECT_TRUE(std::isnan(got)) << c.what;
        else
            EXPECT_NEAR(got, c.result, 1e-5) << c.what;
    }
}

TEST(PaintValueRulesTest, ATypedSizeComesBackInPlateUnits) {
    const float aspect = 16.0f / 9.0f;
    // At 16:9 a plate size of 7 is 7 * 16/9 * 1080/800 = 16.8 pixels, and the way back divides by
    // the same factor of 2.4.
    EXPECT_NEAR(PlateSizeFrom1080p(PlateSizeTo1080p(7.0f, aspect), aspect, 1.0f, 100.0f), 7.0f, 1e-5);
    EXPECT_NEAR(PlateSizeFrom1080p(1080.0f, 1.0f, 1.0f, 1000.0f), 800.0f, 1e-3) << "a square picture";
    // An aspect that is not a number counts as 16:9, so 24 pixels come back as 24 / 2.4 = 10.
    EXPECT_NEAR(PlateSizeFrom1080p(24.0f, NAN, 1.0f, 100.0f), 24.0f * 800.0f / (aspect * 1080.0f), 1e-5);
    EXPECT_FLOAT_EQ(PlateSizeFrom1080p(0.1f, aspect, 1.0f, 100.0f), 1.0f) << "clamped to the range";
}

// The typed entry's ends: Enter takes a number, or shows a clamped one with
// its mark first, or refuses a text that is no number and keeps the field;
// leaving takes a number and drops anything else; Escape restores.
TEST(TypedValueEditTest, EnterLeaveAndEscapeEndTypingByTheirRules) {
    struct Case {
        const char* what;
        const char* typed;
        float m;      // the multiplier: 100 for the bar's opacity
        int enters;   // how often Enter is pressed, or 0 to leave the field
        float value;  // the value after
        bool still_typing;
        bool marked;
        const char* text;  // the field's text after, while still typing
    };
    // The value starts at 0.2, shown as "20" when the multiplier is 100. "3,5" with a maximum of 1
    // needs two Enters: the first sets the value to 1, rewrites the text as "1.00" and keeps the
    // field open; the second reads that text, finds it in range and closes the field. "4a" is
    // replaced by the text of the unchanged value. Leaving never holds the field open, so "900"
    // becomes 1.0 at once.
    const Case cases[] = {
        {"0,5 at once", "0,5", 1.0f, 1, 0.5f, false, false, ""},
        {"3,5 is clamped and marked", "3,5", 1.0f, 1, 1.0f, true, true, "1.00"},
        {"then taken on a second Enter", "3,5", 1.0f, 2, 1.0f, false, false, ""},
        {"percent: 50 is a half", "50", 100.0f, 1, 0.5f, false, false, ""},
        {"150 % is clamped to 100", "150", 100.0f, 1, 1.0f, true, true, "100"},
        {"letters keep the field and the value", "4a", 100.0f, 1, 0.2f, true, false, "20"},
        {"left with a number takes it", "30", 100.0f, 0, 0.3f, false, false, ""},
        {"left with letters drops them", "abc", 100.0f, 0, 0.2f, false, false, ""},
        {"left out of range is clamped", "900", 100.0f, 0, 1.0f, false, false, ""},
    };
    for (const Case& c : cases) {
        TypedValueEdit edit;
        float value = 0.2f;
        const char* format = c.m == 100.0f ? "%.0f" : "%.2f";
        StartTypedValue(edit, 7, "Opacity", value, format, c.m);
        EXPECT_EQ(edit.field_name, "Opacity") << c.what;
        EXPECT_TRUE(edit.focus_pending) << c.what;
        // Overwrites the text StartTypedValue put in, as a user's typing over the selection would.
        std::snprintf(edit.text, sizeof edit.text, "%s", c.typed);
        // The last argument is the frame number; it comes back in end_frame when the entry ends.
        for (int i = 0; i < c.enters; ++i) EnterTypedValue(edit, value, 0.0f, 1.0f, format, c.m, 10);
        if (c.enters == 0) LeaveTypedValue(edit, value, 0.0f, 1.0f, c.m, 10);
        EXPECT_NEAR(value, c.value, 1e-6) << c.what;
        // An id of 0 means that no field is open, so a caller has to start one with another id.
        EXPECT_EQ(edit.id != 0, c.still_typing) << c.what;
        EXPECT_EQ(edit.clamp_shown, c.marked) << c.what;
        if (c.still_typing) {
            EXPECT_STREQ(edit.text, c.text) << c.what;
            EXPECT_TRUE(edit.focus_pending) << c.what;
        } else {
            EXPECT_EQ(edit.last_end, c.enters ? "enter" : "left") << c.what;
            EXPECT_EQ(edit.field_name, "") << c.what;
            EXPECT_EQ(edit.end_frame, 10) << c.what;
        }
    }
    TypedValueEdit edit;
    float value = 0.2f;
    StartTypedValue(edit, 7, "Softness", value, "%.2f", 1.0f);
    EXPECT_STREQ(edit.text, "0.20");
    std::snprintf(edit.text, sizeof edit.text, "0.9");
    EscapeTypedValue(edit, value, 12);
    // Typed text reaches the value only through Enter or leaving, so "0.9" has no effect here.
    EXPECT_FLOAT_EQ(value, 0.2f);
    EXPECT_EQ(edit.last_end, "escape");
    EXPECT_EQ(edit.escape_frame, 12);
    EXPECT_EQ(edit.id, 0u);
}

// The control in an interface frame: a drag, the wheel and a double-click
// that opens the field, where typed keys and Enter set the value.
class PaintValueSliderFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ImGuiIO& io = frames_.Io();
        io.KeyMap[ImGuiKey_Enter] = kEnter;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        // The entry state outlives a fixture, so a field left open by one test would otherwise
        // carry over into the next.
        TypedValue() = TypedValueEdit{};
    }

    // Runs one whole interface frame with the given pointer. The slider is built anew each time,
    // while value_ and TypedValue() carry the state between frames.
    void Frame(ImVec2 mouse, bool down = false) {
        frames_.Step(mouse, down, [this] {
            const PaintSliderGeometry geometry{100.0f, 50.0f, 120.0f, 30.0f, "Opacity", 4, 100.0f};
            PaintValueSlider("Opacity", value_, 0.0f, 1.0f, "%.0f", &geometry);
            box_min_ = ImGui::GetItemRectMin();  // what follows sees the slider's box as the last item
            box_max_ = ImGui::GetItemRectMax();
        });
    }

    // Holds the key for one frame and lets go in the next, so ImGui sees a single fresh press. The
    // pointer is outside with its button up, which does not count as a click elsewhere.
    void Key(int key) {
        frames_.Io().KeysDown[key] = true;
        Frame(kOutside);
        frames_.Io().KeysDown[key] = false;
        Frame(kOutside);
    }

    void Type(const char* text) {
        // Each byte is sent as one character, so the texts must be plain ASCII.
        for (const char* c = text; *c; ++c) frames_.Io().AddInputCharacter(static_cast<unsigned>(*c));
        Frame(kOutside);
    }

    static constexpr int kEnter = 10, kEscape = 11;
    // The middle of the box that Frame() lays out: x from 100 to 220 and y from 50 to 80.
    const ImVec2 kCentre{160.0f, 65.0f};
    const ImVec2 kOutside{600.0f, 300.0f};
    testsupport::HeadlessFrames frames_;
    float value_ = 0.5f;
    ImVec2 box_min_, box_max_;
};

TEST_F(PaintValueSliderFrames, DragWheelAndTypedPercentSetTheValue) {
    // Hovers with the button up first, so that the next frame's button reads as a new press on the
    // slider.
    Frame(kCentre);
    EXPECT_FLOAT_EQ(box_min_.x, 100.0f);
    EXPECT_FLOAT_EQ(box_max_.y, 80.0f);
    Frame(kCentre, true);
    Frame(ImVec2(kCentre.x + 10.0f, kCentre.y), true);
    EXPECT_NEAR(value_, 0.6f, 1e-5) << "ten pixels: a tenth of the range";
    Frame(ImVec2(kCentre.x + 10.0f, kCentre.y));

    // Two notches down at 2.5 % of the range take 0.05 from 0.6. ImGui clears the wheel at the end
    // of the frame, so it counts once.
    frames_.Io().MouseWheel = -2.0f;
    Frame(kCentre);
    EXPECT_NEAR(value_, 0.55f, 1e-5);

    // A double-click opens the field with the value in percent, all selected.
    Frame(kCentre, true);
    Frame(kCentre);
    Frame(kCentre, true);
    Frame(kCentre);
    EXPECT_EQ(TypedValue().field_name, "Opacity");
    EXPECT_STREQ(TypedValue().text, "55");
    // Gives the pending focus a frame to reach the field before characters arrive.
    Frame(kCentre);
    Type("150");
    Key(kEnter);
    EXPECT_FLOAT_EQ(value_, 1.0f);
    EXPECT_TRUE(TypedValue().clamp_shown) << "the clamped number is shown before it is taken";
    EXPECT_STREQ(TypedValue().text, "100");
    // The first Enter kept the field open with focus pending again, so it needs a frame before the
    // second Enter can reach it.
    Frame(kOutside);
    Key(kEnter);
    EXPECT_EQ(TypedValue().id, 0u);
    EXPECT_EQ(TypedValue().last_end, "enter");
    EXPECT_FLOAT_EQ(value_, 1.0f);

    // Escape puts back the value from before typing.
    frames_.Io().KeyCtrl = true;
    Frame(kCentre, true);
    Frame(kCentre);
    // ImGui's text field drops typed characters while Ctrl is held, so the key must be up before
    // Type().
    frames_.Io().KeyCtrl = false;
    Frame(kCentre);
    Type("20");
    // "20" and not "10020": the old text was selected, so typing replaced it.
    EXPECT_STREQ(TypedValue().text, "20");
    Key(kEscape);
    EXPECT_EQ(TypedValue().last_end, "escape");
    EXPECT_FLOAT_EQ(value_, 1.0f);
}

TEST_F(PaintValueSliderFrames, AClickElsewhereTakesTheTypedNumber) {
    Frame(kCentre);
    frames_.Io().KeyCtrl = true;
    Frame(kCentre, true);
    Frame(kCentre);
    frames_.Io().KeyCtrl = false;
    Frame(kCentre);
    Type("25");
    // A click inside the field keeps typing.
    Frame(kCentre, true);
    Frame(kCentre);
    EXPECT_EQ(TypedValue().field_name, "Opacity");
    // The press outside the box ends the entry as a leave, and 25 percent becomes 0.25.
    Frame(kOutside, true);
    Frame(kOutside);
    EXPECT_EQ(TypedValue().last_end, "left");
    EXPECT_FLOAT_EQ(value_, 0.25f);
}

}  // namespace paint_value_slider_test
