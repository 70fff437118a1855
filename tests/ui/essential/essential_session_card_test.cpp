/*
 * Covers the session part of the Essential inspector, from its short texts to its buttons. The
 * text helpers are called directly, while the card, footer and publish button are drawn in
 * headless frames and judged by the rectangles and events in the returned output. Layout needs a
 * second frame, because the first one works with an estimated card size. A click needs three:
 * hover, press and release. The output is replaced on each draw, so an event has to be read right
 * after the frame that reports it.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/headless_frame.h"
#include "ui/essential/essential_inspector_view.h"
#include "ui/essential/essential_session_card.h"

namespace {

TEST(EssentialSessionTexts, ChatCountRolesAndTrackerLink) {
    // Zero and negative counts show no number, 9 is the highest shown as it is, and 10 turns into
    // "9+".
    EXPECT_EQ(ChatButtonLabel(0), "Chat");
    EXPECT_EQ(ChatButtonLabel(-2), "Chat");
    EXPECT_EQ(ChatButtonLabel(9), "Chat \u00b7 9");
    EXPECT_EQ(ChatButtonLabel(10), "Chat \u00b7 9+");

    struct Role {
        bool pilot, you, hosting;
        int32_t right;
        const char* text;
    };
    // The pilot role comes first, then host, then decider, then guest. Host needs both you and
    // hosting: the fourth row is hosted from here but is someone else's seat, so its right of 1
    // makes it Decider. The third row has the same right, yet Host wins. For the pilot, a right of
    // 1 is appended instead.
    const Role roles[] = {{true, false, false, 1, "Pilot \u00b7 in control \u00b7 Decider"},
                          {true, true, true, -1, "Pilot \u00b7 in control"},
                          {false, true, true, 1, "Host"},
                          {false, false, true, 1, "Decider"},
                          {false, false, true, 0, "Guest"},
                          {false, true, false, -1, "Guest"}};
    for (const Role& r : roles) EXPECT_EQ(InspectorRoleText(r.pilot, r.you, r.hosting, r.right), r.text);

    // The name "studio" appears only when the second flag is set. With that flag alone and an
    // empty name there is nothing to show, so the text is empty and not "Connected to".
    EXPECT_EQ(LinkPillText(true, true, "studio"), "Connected to Dovrane Engine \u00b7 studio");
    EXPECT_EQ(LinkPillText(false, true, "studio"), "Connected to studio");
    EXPECT_EQ(LinkPillText(true, false, "studio"), "Connected to Dovrane Engine");
    EXPECT_EQ(LinkPillText(false, false, "studio"), "");
    EXPECT_EQ(LinkPillText(false, true, ""), "");
    EXPECT_EQ(PublishTooltipText(0), "Publish...");
    EXPECT_EQ(PublishTooltipText(3), "Publish (3)");
}

// Builds a seat whose id doubles as its label and whose pill repeats the role. can_give is passed
// separately, because it depends on who is looking and not on the seat's role.
InspectorPersonRow Seat(const std::string& id, bool pilot, bool you, bool can_give) {
    InspectorPersonRow row;
    row.sender_id = id;
    row.label = id;
    row.initials = id.substr(0, 1);
    row.role = pilot ? "Pilot" : "Guest";
    row.pill = row.role;
    row.pilot = pilot;
    row.you = you;
    row.can_give_control = can_give;
    return row;
}

TEST(EssentialSessionCardView, TheHostGetsFourButtonsAndEndTheGuestThreeAndLeave) {
    for (bool hosting : {true, false}) {
        testsupport::HeadlessFrames frames(ImVec2(420.0f, 900.0f));
        EssentialInspectorModel model;
        model.session.in_session = true;
        model.session.hosting = hosting;
        model.session.title_line = "Dailies \u00b7 00:01:02";
        // The seat marked as you swaps with hosting, and only the host's view may hand control to
        // the guest.
        model.session.people = {Seat("host", true, hosting, false), Seat("guest", false, !hosting, hosting)};
        EssentialInspectorOutput out;
        const auto draw = [&] { out = DrawEssentialInspector(model); };
        frames.Step(ImVec2(0, 0), false, draw);
        EXPECT_TRUE(out.session.card_estimated) << "the first frame has no measured card";
        // The second frame lays the card out from the size measured in the first.
        frames.Step(ImVec2(0, 0), false, draw);
        EXPECT_FALSE(out.session.card_estimated);
        EXPECT_EQ(out.session.invite_button.drawn, hosting);
        EXPECT_TRUE(out.session.chat_button.drawn && out.session.mic_button.drawn && out.session.hand_button.drawn);
        EXPECT_FALSE(out.session.start_session_button.drawn);
        // One Give Control button for the host, on the guest's seat; none in the guest's view.
        EXPECT_EQ(out.session.give_control.size(), hosting ? 1u : 0u);
        EXPECT_EQ(out.session.avatars.size(), 2u);
        // The guest's list is empty, so reading its first entry below would be out of range.
        if (!hosting) continue;
        // Give Control on the guest's row names the guest.
        const ItemRect give = out.session.give_control[0];
        // Aims at the middle of the button as laid out in the last frame.
        const ImVec2 at((give.min_x + give.max_x) / 2.0f, (give.min_y + give.max_y) / 2.0f);
        frames.Step(at, false, draw);
        frames.Step(at, true, draw);
        frames.Step(at, false, draw);
        // The change is reported on the release frame, which is the one this output comes from.
        ASSERT_EQ(out.session.seat_changes.size(), 1u);
        EXPECT_EQ(out.session.seat_changes[0].sender_id, "guest");
    }
}

// A seat row gives its room to the name first: the pill goes from the whole
// role to its state to a bare mark before the name loses its first word.
TEST(EssentialSessionCardView, ASeatRowShortensItsPillBeforeTheName) {
    testsupport::HeadlessFrames frames(ImVec2(420.0f, 300.0f));
    InspectorPersonRow guest = Seat("guest", false, false, true);
    guest.label = "Dmitri Orlov";
    guest.hand_raised = true;
    guest.pill = "Guest \u00b7 Hand up";
    // A copy of the guest with only the name changed, so differences in the fit come from the
    // name's length.
    InspectorPersonRow long_name = guest;
    long_name.label = "Dmitri Alexandrovich Orlov";
    InspectorPersonRow pilot = Seat("pilot", true, false, false);
    pilot.label = "Ana Muller";
    pilot.role = pilot.pill = "Pilot \u00b7 in control";
    // The fitting is measured inside a frame, where ImGui has a current font and size.
    frames.Step(ImVec2(0, 0), false, [&] {
        ImFont* font = ImGui::GetFont();
        const float size = ImGui::GetFontSize();
        const auto width = [&](const std::string& text, float factor) {
            // The huge maximum width and the wrap width of 0 give the plain single-line width.
            return font->CalcTextSizeA(size * factor, 1e9f, 0.0f, text.c_str()).x;
        };
        // The room a name needs beside a pill of `text` (the pill's padding and its gap included).
        const auto beside = [&](const std::string& name, const std::string& pill) {
            // The pill's text is drawn at 0.8 of the font size with 16 of padding; an empty pill
            // stands for the bare mark. At a font size of 13 the mark takes 0.8 x 13 + 2 = 12.4,
            // so with the closing 6 and 1 the name needs 19.4 more than its own width.
            return width(name, 1.0f) + (pill.empty() ? 0.8f * size + 2.0f : 16.0f + width(pill, 0.8f)) + 6.0f + 1.0f;
        };
        struct Case {
            const InspectorPersonRow* row;
            float room;
            const char *label, *pill;
        };
        // The room in each case is just enough for the expected pair. The guest's pill shortens to
        // the part after the dot, "Hand up", but the pilot's keeps the part before it, "Pilot".
        // The long name is cut after its first word, with dots, and only then does less room
        // reduce its pill to the mark.
        const Case cases[] = {
            {&guest, beside("Dmitri Orlov", guest.pill), "Dmitri Orlov", "Guest \u00b7 Hand up"},
            {&guest, beside("Dmitri Orlov", "Hand up"), "Dmitri Orlov", "Hand up"},
            {&guest, beside("Dmitri Orlov", ""), "Dmitri Orlov", ""},
            {&long_name, beside("Dmitri...", "Hand up"), "Dmitri...", "Hand up"},
            {&long_name, beside("Dmitri...", ""), "Dmitri...", ""},
            {&pilot, beside("Ana Muller", "Pilot"), "Ana Muller", "Pilot"},
        };
        for (const Case& c : cases) {
            const SeatRowFit fit = FitSeatRow(*c.row, c.room, 1.0f, font, size);
            EXPECT_EQ(fit.label, c.label) << c.room;
            EXPECT_EQ(fit.pill, c.pill) << c.room;
        }
    });
}

TEST(EssentialSessionCardView, AShortPanelKeepsTheFooterUnderTheContent) {
    testsupport::HeadlessFrames frames(ImVec2(420.0f, 120.0f));
    EssentialInspectorModel model;
    EssentialInspectorOutput out;
    const auto draw = [&] { out = DrawEssentialInspector(model); };
    frames.Step(ImVec2(0, 0), false, draw);
    // Drawn twice so that the footer is checked against a measured layout and not the first
    // frame's estimate.
    frames.Step(ImVec2(0, 0), false, draw);
    ASSERT_TRUE(out.session.footer.drawn);
    // The footer may touch the scrolled area's lower edge but not overlap it, even at a panel
    // height of 120.
    EXPECT_GE(out.session.footer.min_y, out.scroll.max_y);
    // Outside a session the footer offers starting or joining one, and no way to end it.
    EXPECT_TRUE(out.session.start_session_button.drawn && out.session.join_button.drawn);
    EXPECT_FALSE(out.session.end_button.drawn);
}

TEST(EssentialLinkPillView, PublishWaitsForSomethingToSend) {
    // Publishing is allowed in both rounds, so the count alone decides whether a press is
    // accepted. With 0 the button is still drawn.
    for (int32_t count : {0, 2}) {
        testsupport::HeadlessFrames frames(ImVec2(420.0f, 900.0f));
        EssentialInspectorModel model;
        model.link_text = "Connected to studio";
        model.tracker_connected = true;
        model.can_publish = true;
        model.publish_count = count;
        model.publish_label = "Publish (" + std::to_string(count) + ")";
        EssentialInspectorOutput out;
        const auto draw = [&] { out = DrawEssentialInspector(model); };
        frames.Step(ImVec2(0, 0), false, draw);
        ASSERT_TRUE(out.publish.drawn && out.link_pill.drawn);
        const ImVec2 at((out.publish.min_x + out.publish.max_x) / 2.0f, (out.publish.min_y + out.publish.max_y) / 2.0f);
        bool pressed = false;
        for (bool down : {false, true, false}) {
            frames.Step(at, down, draw);
            // Collected over the three frames, because a press reported in one frame is gone from
            // the next frame's output.
            pressed = pressed || out.publish_pressed;
        }
        EXPECT_EQ(pressed, count > 0) << count;
        EXPECT_EQ(out.publish_label, model.publish_label);
    }
}

}  // namespace
