// A multi-layer OpenEXR in the running player: the viewer says the picture
// is shown one layer at a time and names the layer; a one-layer picture
// brings no such notice; a dismissed notice stays away in the next run.
// A movie with alpha and more than 8 bits: the alpha and 8-bit cache cards
// and what their buttons change.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Null until the viewer has drawn its first frame.
json ViewerNotices(testsupport::PlayerProcess& player) {
    const auto status = player.Ask({{"cmd", "status"}}, 20s);
    const json notices = status ? status->value("viewer_notices", json()) : json();
    // A missing answer, a missing entry and one that is not an object all come back as null, so
    // callers have one case to test.
    return notices.is_object() ? notices : json();
}

// Returns the first card of the kind, or null. It works on notices already read, so a caller can
// take a card and the frame number from the same answer.
json CardIn(const json& notices, const std::string& kind) {
    if (!notices.is_object()) return json();
    for (const json& card : notices.value("cards", json::array()))
        if (card.value("kind", "") == kind) return card;
    return json();
}

// Each call asks the player again, so two calls in a row may describe different frames.
json CardOfKind(testsupport::PlayerProcess& player, const std::string& kind) {
    return CardIn(ViewerNotices(player), kind);
}

json LayerCard(testsupport::PlayerProcess& player) { return CardOfKind(player, "layers"); }

// The button's rectangle on screen once the card was laid out; null before.
json ButtonRect(const json& card, const std::string& label) {
    if (!card.is_object()) return json();
    // A button that has the label but no rectangle yet is passed over, so the result is null both
    // for an unknown label and for a card not yet laid out.
    for (const json& button : card.value("buttons", json::array()))
        if (button.value("label", "") == label && button.value("rect", json()).is_array()) return button["rect"];
    return json();
}

// A card of the kind whose button is laid out and has stayed in place for a
// drawn frame: the stack steps below the viewer's overlays once they are
// drawn, so a card read on its first frame may still move.
json LaidOutCard(testsupport::PlayerProcess& player, const std::string& kind, const std::string& label) {
    // frame_before is the frame at which the present rectangle was first seen, or -1 while there
    // is none. With the button first seen at frame 10, a second read at frame 10 proves nothing,
    // and the same place at frame 11 settles it. If it has moved by frame 11, the count starts
    // again from 11.
    json card, rect_before;
    int64_t frame_before = -1;
    testsupport::WaitFor(
        [&] {
            const json notices = ViewerNotices(player);
            card = CardIn(notices, kind);
            const json rect = ButtonRect(card, label);
            const int64_t frame = notices.is_object() ? notices.value("frame", int64_t{-1}) : -1;
            // The frame number has to grow, because two polls can fall within one drawn frame and
            // would then agree without anything having been drawn between them.
            const bool settled = !rect.is_null() && rect == rect_before && frame > frame_before && frame_before >= 0;
            if (rect != rect_before) frame_before = rect.is_null() ? -1 : frame;
            rect_before = rect;
            return settled;
        },
        30s);
    // When time runs out this is simply the last card read, perhaps null or without a rectangle.
    // ClickButton then returns false, which is where the callers notice it.
    return card;
}

bool ClickButton(const json& card, const std::string& label) {
    const auto window = testsupport::WindowBox();
    // The rectangle comes from the card passed in, not from a new status, so the card should be
    // fresh: LaidOutCard first, then the click. Its corners count from the window, whose place on
    // the screen is added to the centre.
    const json rect = ButtonRect(card, label);
    if (!window || rect.is_null()) return false;
    return testsupport::ClickAt(window->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                                window->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2));
}

json SavedConfig(const std::filesystem::path& home) {
    std::ifstream in(home / "profile" / "DovraneReview" / "session_config.json");
    // Parsing with exceptions off gives a discarded value for a file that is absent or only half
    // written. That becomes an empty object, so a poll can read while the player is still saving.
    const json saved = json::parse(in, nullptr, false);
    return saved.is_object() ? saved : json::object();
}

// A two-layer picture (RGB and "diffuse") and a one-layer one.
bool MakeLayeredAndPlainExr(const std::string& layered, const std::string& plain) {
    // "--chappend" joins the two patterns into one picture of six channels, and the "diffuse."
    // prefix makes the last three a layer of their own. The colours matter to the screen case
    // below: the main layer has more red than green (0.5 to 0.2), "diffuse" more green than red
    // (0.9 to 0.1).
    return testsupport::CopySharedSample(
               "layer_notice_layered.exr",
               {"oiiotool", "--pattern", "constant:color=0.5,0.2,0.1", "64x48", "3", "--chnames", "R,G,B", "--pattern",
                "constant:color=0.1,0.9,0.3", "64x48", "3", "--chnames", "diffuse.R,diffuse.G,diffuse.B", "--chappend",
                "-d", "half", "-o", testsupport::kSampleOut},
               layered) &&
           testsupport::CopySharedSample("layer_notice_plain.exr",
                                         {"oiiotool", "--pattern", "constant:color=0.5,0.2,0.1", "64x48", "3", "-d",
                                          "half", "-o", testsupport::kSampleOut},
                                         plain);
}

TEST(LayerNoticeEndToEnd, ALayeredExrNamesTheLayerShown) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string layered = (dir / "layered.exr").string(), plain = (dir / "plain.exr").string();
    ASSERT_TRUE(MakeLayeredAndPlainExr(layered, plain));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir / "home", {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

    // With the plain picture open first, the layered one is reached by switching clips. Another
    // case below covers a layered picture given on the command line.
    ASSERT_EQ(testsupport::AskOk(player, {{"cmd", "open"}, {"path", plain}}).value("status", ""), "ok");
    ASSERT_TRUE(testsupport::AskOk(player, {{"cmd", "open"}, {"path", layered}}).value("status", "") == "ok");
    json card;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(card = LayerCard(player)).is_null(); }, 30s)) << player.Log();
    const std::string text = card.value("text", "");
    // rfind from position 0 matches only at the very start of the text. The layer's name, which
    // stands between this piece and the next, is not compared here; the track B case does that.
    EXPECT_EQ(text.rfind("Multi-layer detected. Active layer: '", 0), 0u) << text;
    EXPECT_NE(text.find("' (memory optimized). Change via Timeline."), std::string::npos) << text;
    // Stops the case here if the count is wrong, as the next line indexes the first button.
    ASSERT_EQ(card["buttons"].size(), 1u);
    EXPECT_EQ(card["buttons"][0].value("label", ""), "Dismiss");

    // Here the card goes because the clip changed, not because it was dismissed, so it must come
    // back when the layered picture is opened again below.
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", plain}});
    EXPECT_TRUE(testsupport::WaitFor([&] { return LayerCard(player).is_null(); }, 30s))
        << "the plain picture has one layer";

    // Dismiss: the choice is saved and holds in the next run.
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", layered}});
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(card = LayerCard(player)).is_null(); }, 30s)) << player.Log();
    const json rect = card["buttons"][0]["rect"];
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value() && rect.is_array());
    ASSERT_TRUE(
        testsupport::ClickAt(window->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                             window->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2)));
    ASSERT_TRUE(testsupport::WaitFor([&] { return LayerCard(player).is_null(); }, 30s)) << "Dismiss hides the notice";
    const std::filesystem::path config = dir / "home" / "profile" / "DovraneReview" / "session_config.json";
    // The file is read while the player still runs, so the choice has to be saved soon after the
    // click and not only on exit. The list must hold "layers" and nothing else.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            std::ifstream in(config);
            const json saved = json::parse(in, nullptr, false);
            return saved.is_object() && saved.value("dismissed_notices", json::array()) == json::array({"layers"});
        },
        20s));
    player.Ask({{"cmd", "quit"}}, 20s);
    // The first player has to be gone before the next starts, as both use the same port and the
    // same profile.
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();

    // The same home folder gives this run the profile in which the dismissal was saved.
    testsupport::PlayerProcess again(dir / "home", {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(again.Connect(port, 60s)) << again.Log();
    testsupport::AskOk(again, {{"cmd", "open"}, {"path", layered}});
    // A missing card proves something only once the layered picture itself is loaded. The wait
    // therefore looks for its entry in the memory breakdown and does not accept a placeholder; an
    // entry that does not say counts as one.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            for (const json& group : testsupport::AskOk(again, {{"cmd", "ram-info"}}).value("breakdown", json::array()))
                if (group.value("clip_id", "").ends_with("layered.exr") && !group.value("placeholder", true))
                    return true;
            return false;
        },
        30s))
        << again.Log();
    // Five more drawn frames give the notice time to appear if it were going to.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(again, 5));
    EXPECT_TRUE(LayerCard(again).is_null()) << "dismissed in the earlier run";
    again.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(again.WaitForExit(30s), std::optional<int>(0)) << again.Log();
}

// While track B is edited the notice names B's layer, not A's: the edit
// target is switched by its key, bound in the profile's keymap to N.
TEST(LayerNoticeEndToEnd, WhileTrackBIsEditedTheNoticeNamesBsLayer) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string layered = (dir / "layered.exr").string(), plain = (dir / "plain.exr").string();
    ASSERT_TRUE(MakeLayeredAndPlainExr(layered, plain));
    const std::string layered_b = (dir / "layered_b.exr").string();
    // The copy gives track B a path of its own while its layers stay the same as A's.
    std::filesystem::copy_file(layered, layered_b);
    const std::filesystem::path profile = dir / "home" / "profile" / "DovraneReview";
    // The profile is made by hand before the launch, so the keymap is already there when the
    // player starts.
    std::filesystem::create_directories(profile);
    std::ofstream(profile / "keymap.json") << R"({"version": 5, "57": {"key": 559, "key2": 0}})";
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir / "home", {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

    testsupport::AskOk(player, {{"cmd", "open"}, {"path", layered}});
    testsupport::AskOk(player, {{"cmd", "set-track-b"}, {"path", layered_b}});
    testsupport::AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
    const auto b_layers = [&] { return testsupport::AskOk(player, {{"cmd", "layer-info"}, {"track", 1}}); };
    // The layers of B are known only some time after it is set, and the next line needs the second
    // one to exist.
    ASSERT_TRUE(testsupport::WaitFor([&] { return b_layers().value("layer_count", 0) == 2; }, 30s))
        << b_layers().dump();
    const std::string b_second = b_layers()["layers"][1];
    // Both files have the same layer names, so B is put on its second layer while A stays on its
    // first. Only then does the name in the notice tell which track it speaks of.
    testsupport::AskOk(player, {{"cmd", "set-layer"}, {"track_idx", 1}, {"layer_idx", 1}});
    // Track A, edited, shows its first layer.
    json card;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(card = LayerCard(player)).is_null(); }, 30s)) << player.Log();
    // The quotes are part of the search, so a longer layer name that merely contains this one does
    // not match.
    EXPECT_EQ(card.value("text", "").find("'" + b_second + "'"), std::string::npos) << card.dump();

    ASSERT_TRUE(testsupport::TapKey(player, "n"));
    // Waiting for the edit target first separates a key that did nothing from a notice that did
    // not follow.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return testsupport::AskOk(player, {{"cmd", "status"}}).value("/track_b/edit_target"_json_pointer, 0) == 1;
        },
        30s));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return LayerCard(player).value("text", "").find("Active layer: '" + b_second + "'") != std::string::npos;
        },
        30s))
        << LayerCard(player).dump();
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// A layered picture named on the command line is never switched to by a row
// switch that knew its record: "layer-info" still lists its layers, from the
// record its first decode made.
TEST(LayerNoticeEndToEnd, ALayeredPictureOnTheCommandLineListsItsLayers) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string layered = (dir / "layered.exr").string(), plain = (dir / "plain.exr").string();
    ASSERT_TRUE(MakeLayeredAndPlainExr(layered, plain));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    // The picture is a launch argument and no "open" is sent, so nothing but the start-up itself
    // brings it on screen.
    testsupport::PlayerProcess player(dir / "home", {"--ipc-port", std::to_string(port), layered});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    json info;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return (info = testsupport::AskOk(player, {{"cmd", "layer-info"}})).value("layer_count", 0) == 2;
        },
        30s))
        << info.dump() << player.Log();
    // The count, the list and the flag are separate fields of the answer, and they have to agree.
    EXPECT_EQ(info.value("layers", json::array()).size(), 2u) << info.dump();
    EXPECT_TRUE(info.value("has_layers_flag", false)) << info.dump();
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The layer picked on a sequence comes back when it is shown again, once its
// layers are known.
TEST(LayerNoticeEndToEnd, APickedLayerComesBackWhenTheSequenceIsShownAgain) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string layered = (dir / "layered.exr").string(), plain = (dir / "plain.exr").string();
    ASSERT_TRUE(MakeLayeredAndPlainExr(layered, plain));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir / "home", {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    const auto layers = [&] { return testsupport::AskOk(player, {{"cmd", "layer-info"}}); };
    // The layer list comes with the clip's record, made while it first decodes.
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", layered}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    // Going to the plain picture and back makes the layered one be shown again with its record
    // already made, so its layers can be listed and picked.
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", plain}});
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", layered}});
    ASSERT_TRUE(testsupport::WaitFor([&] { return layers().value("layer_count", 0) == 2; }, 30s)) << layers().dump();
    testsupport::AskOk(player, {{"cmd", "set-layer"}, {"layer_idx", 1}});
    // This is read once, without waiting: the pick must already hold when "set-layer" has
    // answered.
    ASSERT_EQ(layers().value("active_layer_idx", -1), 1);

    testsupport::AskOk(player, {{"cmd", "open"}, {"path", plain}});
    // A count of 1 shows that the plain picture has taken over. Without this wait, the check after
    // the next "open" could read index 1 left from before the switch and pass with nothing brought
    // back.
    ASSERT_TRUE(testsupport::WaitFor([&] { return layers().value("layer_count", 0) == 1; }, 30s)) << layers().dump();
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", layered}});
    EXPECT_TRUE(testsupport::WaitFor([&] { return layers().value("active_layer_idx", -1) == 1; }, 30s))
        << layers().dump() << player.Log();
    // The log line shows that the layer was put back on purpose; the 1 at its end is the layer's
    // index.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return player.Log().find("[Session] the chosen layer is back: 1") != std::string::npos; }, 20s))
        << player.Log();
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The picture at the middle of the viewer's picture, as the screen shows it.
std::array<int, 3> ShownMiddle(testsupport::PlayerProcess& player, const std::filesystem::path& folder) {
    const json status = testsupport::AskOk(player, {{"cmd", "status"}});
    const json rect = status["viewport"]["picture_rect"], corner = status["window"]["pos"];
    testsupport::Rgb8Picture screen;
    // The three -1 values are no colour at all, and they satisfy neither the reddish nor the
    // greenish test below, so a failed look just leads to another.
    if (!rect.is_array() || rect.size() < 4 || !corner.is_array() || !testsupport::GrabScreen(folder, screen))
        return {-1, -1, -1};
    // The rectangle is in the window's terms, the grab the display's.
    const int x = corner[0].get<int>() + static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2);
    const int y = corner[1].get<int>() + static_cast<int>(rect[1].get<double>() + rect[3].get<double>() / 2);
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return {-1, -1, -1};
    // Pixels lie row by row, three bytes each: on a screen 1280 wide, (440, 320) starts at byte
    // (320 * 1280 + 440) * 3 = 1230120. The bounds check above keeps the index inside the grab,
    // and the cast makes the product a size_t.
    const unsigned char* at = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
    return {at[0], at[1], at[2]};
}

// A layer picked on a still picture replaces the one on screen without the
// playhead moving: the reddish main layer gives way to the green "diffuse",
// and back.
TEST(LayerNoticeEndToEnd, APickedLayerReplacesThePictureOnScreen) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string layered = (dir / "layered.exr").string(), plain = (dir / "plain.exr").string();
    ASSERT_TRUE(MakeLayeredAndPlainExr(layered, plain));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir / "home", {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    // The layer list comes with the clip's record, made while it first decodes.
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", layered}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", plain}});
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", layered}});
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return testsupport::AskOk(player, {{"cmd", "layer-info"}}).value("layer_count", 0) == 2;
        },
        30s));
    // Both tests write their reading here, so a failure message can print the last colour seen.
    std::array<int, 3> shown{};
    // Red and green are compared with each other by a margin of 40, not with exact values, because
    // the colour on screen need not equal the one in the file.
    const auto reddish = [&] { return (shown = ShownMiddle(player, dir.Path()))[0] > shown[1] + 40; };
    const auto greenish = [&] { return (shown = ShownMiddle(player, dir.Path()))[1] > shown[0] + 40; };
    // The main layer must be seen first, or a green picture later would not prove a change.
    ASSERT_TRUE(testsupport::WaitFor(reddish, 30s)) << shown[0] << " " << shown[1] << " " << shown[2];

    // Counts how often the line stands in the log so far, searching on from one character past
    // each match.
    const auto fresh_reports = [&] {
        const std::string log = player.Log(), line = "[Switch] viewport shown after ";
        size_t count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
        return count;
    };
    // The count is taken before the layer is picked, since the clips opened above may have logged
    // the same line. Only a higher count afterwards speaks for the new layer.
    const size_t reported = fresh_reports();
    testsupport::AskOk(player, {{"cmd", "set-layer"}, {"layer_idx", 1}});
    // Nothing between the two looks plays or seeks, so the picture can only have changed through
    // the layer pick.
    EXPECT_TRUE(testsupport::WaitFor(greenish, 20s)) << shown[0] << " " << shown[1] << " " << shown[2] << player.Log();
    EXPECT_TRUE(testsupport::WaitFor([&] { return fresh_reports() > reported; }, 10s))
        << "the new layer's first picture is reported" << player.Log();
    testsupport::AskOk(player, {{"cmd", "set-layer"}, {"layer_idx", 0}});
    EXPECT_TRUE(testsupport::WaitFor(reddish, 20s)) << shown[0] << " " << shown[1] << " " << shown[2];
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// ProRes 4444 carries alpha in 10 bits and more: the alpha card offers to
// load it; an exposure grade in the 8-bit cache brings the precision card,
// whose "32-bit Float" clears the frames, and the card goes.
TEST(LayerNoticeEndToEnd, AnAlphaMovieOffersAlphaAndAGradeInTheEightBitCacheOffersPrecision) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string movie = (dir / "alpha.mov").string();
    // The filter gives the test pattern an alpha plane at 10 bits before encoding, and the 4444
    // profile is the one that keeps alpha.
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=96x64:rate=24:duration=1",
                                 "-vf", "format=yuva444p10le", "-c:v", "prores_ks", "-profile:v", "4444", movie}),
        0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir / "home", {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    ASSERT_EQ(testsupport::AskOk(player, {{"cmd", "open"}, {"path", movie}}).value("status", ""), "ok");

    json card = LaidOutCard(player, "alpha", "Enable Alpha");
    // The alpha card is awaited first, so by now the notices are being shown and a missing
    // precision card means something. It also ties the card's later arrival to the exposure set
    // below.
    EXPECT_TRUE(CardOfKind(player, "precision").is_null()) << "no grade yet";
    ASSERT_TRUE(ClickButton(card, "Enable Alpha")) << card.dump() << player.Log();
    ASSERT_TRUE(testsupport::WaitFor([&] { return CardOfKind(player, "alpha").is_null(); }, 30s))
        << "alpha is loaded; clicked " << card.dump() << " now " << CardOfKind(player, "alpha").dump() << player.Log();
    // The card going away and the setting being saved are checked apart, as the file may be
    // written later. A file without the setting reads as false and the wait goes on.
    EXPECT_TRUE(testsupport::WaitFor([&] { return SavedConfig(dir / "home").value("load_alpha", false); }, 20s));

    testsupport::AskOk(player, {{"cmd", "set-exposure"}, {"value", 0.5}});
    // The card is read afresh because the stack has changed since the alpha card was clicked, and
    // an old rectangle could miss the button.
    card = LaidOutCard(player, "precision", "32-bit Float");
    ASSERT_TRUE(ClickButton(card, "32-bit Float")) << card.dump() << player.Log();
    ASSERT_TRUE(testsupport::WaitFor([&] { return CardOfKind(player, "precision").is_null(); }, 30s));
    // A missing depth reads as 0, so only a saved 32 ends the wait.
    EXPECT_TRUE(testsupport::WaitFor([&] { return SavedConfig(dir / "home").value("cache_bit_depth", 0) == 32; }, 20s));
    // The log shows that the frames held in the old format were dropped, which the card's going
    // and the saved depth do not prove.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return player.Log().find("[Cache] frame caches cleared for the new format") != std::string::npos; },
        20s));
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
