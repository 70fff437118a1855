// Names a supervisor tells shots apart by, as the player draws them at
// 1280x720 and at 1920x1080: two versions of one shot on A and B name their
// shot, department and version in both track headers and neither shows its
// extension; an EXR sequence is named without its frame number in its track
// header, in the window's title and in the session bar; a frame counter with
// too little room gives way by whole parts, never showing half a number or a
// lone " · "; and a day of rows alike but for shot, department and version
// tells each row apart in the rows, the notes cards, the track headers and
// the compare chips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

json NamesStatus(testsupport::PlayerProcess& player) { return testsupport::AskOk(player, {{"cmd", "status"}}); }

std::string NamesHeaderTitle(testsupport::PlayerProcess& player, const char* track) {
    return NamesStatus(player).value(json::json_pointer(std::string("/timeline_ui/tracks/") + track + "/title"), "");
}

std::string NamesWindowTitle(testsupport::PlayerProcess& player) {
    return NamesStatus(player).value("/menu_bar/title"_json_pointer, "");
}

// The session bar's "Local Player > <clip>".
std::string NamesSessionBar(testsupport::PlayerProcess& player) {
    return NamesStatus(player).value("/session_bar_node/label"_json_pointer, "");
}

bool NamesHold(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Three frames of a flat EXR plate numbered from 1001; the path of the first.
std::string MakeNamedPlate(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (int frame = 1001; frame <= 1003; ++frame) {
        const std::string path = (folder / ("sq010_sh030_plate_v001." + std::to_string(frame) + ".exr")).string();
        if (testsupport::RunProgram(
                {"oiiotool", "--pattern", "constant:color=0.4,0.4,0.4", "160x90", "3", "-d", "half", "-o", path}) != 0)
            return {};
    }
    return (folder / "sq010_sh030_plate_v001.1001.exr").string();
}

// The counter as drawn, each line the whole line or its first whole parts and "…".
void ExpectCounterWholeParts(const std::string& shown, const std::string& whole) {
    const std::string mark = "\xE2\x80\xA6";
    std::size_t shown_at = 0, whole_at = 0;
    while (shown_at <= shown.size()) {
        const std::size_t shown_end = std::min(shown.find('\n', shown_at), shown.size());
        const std::size_t whole_end = std::min(whole.find('\n', whole_at), whole.size());
        std::string line = shown.substr(shown_at, shown_end - shown_at);
        const std::string full = whole.substr(whole_at, whole_end - whole_at);
        if (line != full) {
            ASSERT_GE(line.size(), mark.size()) << shown;
            ASSERT_EQ(line.substr(line.size() - mark.size()), mark) << "a cut line ends in the mark: " << shown;
            line.resize(line.size() - mark.size());
            EXPECT_TRUE(line.empty() || full.rfind(line + " \xC2\xB7 ", 0) == 0)
                << "\"" << line << "\" is not whole parts of \"" << full << "\"";
        }
        shown_at = shown_end + 1;
        whole_at = whole_end + 1;
    }
}

TEST(ClipNamesEndToEnd, TracksTitleAndCounterNameClipsByTheirPartsAtBothSizes) {
    testsupport::AtEachScreenSize(
        "sq010_sh020_comp_v001.mov", "testsrc=s=320x180:r=24:d=1", {"oiiotool"}, [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::filesystem::path folder = look.work / look.size;
            const std::filesystem::path b = folder / "sq010_sh020_comp_v002.mov";
            std::filesystem::copy_file(look.clip, b, std::filesystem::copy_options::overwrite_existing);
            testsupport::AskOk(player, {{"cmd", "set-track-b"}, {"path", b.string()}});
            testsupport::AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    return NamesHold(NamesHeaderTitle(player, "a"), "v001") &&
                           NamesHold(NamesHeaderTitle(player, "b"), "v002");
                },
                30s))
                << NamesStatus(player)["timeline_ui"]["tracks"].dump();
            for (const char* theme : {"dark", "light", "neon"}) {
                testsupport::AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
                testsupport::KeepScreenGrab(look.work, std::string("clip_names_ab_") + theme + "_" + look.size);
                for (const char* track : {"a", "b"}) {
                    const std::string title = NamesHeaderTitle(player, track);
                    SCOPED_TRACE(std::string(theme) + " track " + track + ": " + title);
                    EXPECT_TRUE(NamesHold(title, "sh020")) << "the shot";
                    EXPECT_TRUE(NamesHold(title, "co")) << "the department";
                    EXPECT_FALSE(NamesHold(title, ".mov")) << "no extension";
                }
            }
            // The compare chips of a B that is no playlist row: named as A
            // is, each keeping the version that tells them apart.
            testsupport::AskOk(player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
            json chips;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    chips = NamesStatus(player).value("/ui_level_ui/essential/context_line"_json_pointer, json());
                    return chips.is_object() && !chips.value("label_b_text", "").empty();
                },
                30s))
                << chips.dump();
            testsupport::KeepScreenGrab(look.work, "clip_names_chips_" + look.size);
            const std::string chip_a = chips.value("label_a_text", ""), chip_b = chips.value("label_b_text", "");
            EXPECT_EQ(NamesHold(chip_a, "\xC2\xB7"), NamesHold(chip_b, "\xC2\xB7")) << chip_a << " | " << chip_b;
            EXPECT_EQ(chip_a.substr(chip_a.size() - 4), "v001") << chip_a;
            EXPECT_EQ(chip_b.substr(chip_b.size() - 4), "v002") << chip_b;
            testsupport::AskOk(player, {{"cmd", "set-ui-level"}, {"value", "complete"}});

            // The metadata panel titles B's column by the clip's name, without its extension.
            json metadata;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    metadata = NamesStatus(player).value("metadata", json::object());
                    // The panel opens before B's column is titled: B's facts come a moment later.
                    if (!metadata["views"].empty()) return !metadata["views"][0]["titles"].value("b", "").empty();
                    if (metadata["tab"].is_array()) testsupport::HoverAndClickCorners(player, metadata["tab"]);
                    return false;
                },
                30s))
                << metadata.dump();
            EXPECT_EQ(metadata["views"][0]["titles"].value("b", ""), "B \xC2\xB7 sq010_sh020_comp_v002");
            testsupport::KeepScreenGrab(look.work, "clip_names_metadata_" + look.size);

            EXPECT_EQ(NamesWindowTitle(player), "sq010_sh020_comp_v001");
            EXPECT_EQ(NamesSessionBar(player), "Local Player > sq010_sh020_comp_v001");

            // A counter with little room: the window at 640 wide.
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
            const std::string whole = NamesStatus(player).value("/timeline_ui/toolbar/counter_text"_json_pointer, "");
            ASSERT_FALSE(whole.empty()) << NamesStatus(player)["timeline_ui"]["toolbar"].dump();
            testsupport::AskOk(player, {{"cmd", "set-window-size"}, {"width", 640}, {"height", look.height}});
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    return NamesStatus(player)["window"]["size"] == json::array({640, look.height});
                },
                20s));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
            testsupport::KeepScreenGrab(look.work, "clip_names_narrow_" + look.size);
            const std::string narrow = NamesStatus(player).value("/timeline_ui/toolbar/counter_text"_json_pointer, "");
            // Narrow, the counter is on one line: "1001 · 1 / 24" of "1001" over "frame 1001 · 1 / 24".
            const std::size_t second = whole.find('\n'), place = whole.rfind(" \xC2\xB7 ");
            const std::string single = second == std::string::npos || place == std::string::npos || place < second
                                           ? whole
                                           : whole.substr(0, second) + whole.substr(place);
            ExpectCounterWholeParts(narrow, single);
            EXPECT_TRUE(NamesHold(narrow, "1001")) << "the frame still reads: " << narrow;
            // The narrow headers still name the shot beside the version that tells the tracks apart.
            for (const auto& [track, version] : {std::pair{"a", "v001"}, std::pair{"b", "v002"}}) {
                const std::string title = NamesHeaderTitle(player, track);
                EXPECT_TRUE(NamesHold(title, "sh020") && NamesHold(title, version)) << track << ": " << title;
            }
            testsupport::AskOk(player, {{"cmd", "set-window-size"}, {"width", look.width}, {"height", look.height}});

            // An EXR sequence: named without its frame number and extension.
            testsupport::AskOk(player, {{"cmd", "set-ab-mode"}, {"value", false}});
            const std::string plate = MakeNamedPlate(folder / "plate");
            ASSERT_FALSE(plate.empty());
            testsupport::AskOk(player, {{"cmd", "open"}, {"path", plate}});
            ASSERT_TRUE(testsupport::WaitFor([&] { return NamesWindowTitle(player) == "sq010_sh030_plate_v001"; }, 30s))
                << NamesWindowTitle(player);
            ASSERT_TRUE(testsupport::WaitFor([&] { return NamesHold(NamesHeaderTitle(player, "a"), "sh030"); }, 30s))
                << NamesHeaderTitle(player, "a");
            EXPECT_EQ(NamesSessionBar(player), "Local Player > sq010_sh030_plate_v001");
            const std::string header = NamesHeaderTitle(player, "a");
            EXPECT_FALSE(NamesHold(header, "1001")) << header;
            EXPECT_FALSE(NamesHold(header, ".exr")) << header;
            testsupport::KeepScreenGrab(look.work, "clip_names_plate_" + look.size);
        });
}

// A text as tesseract's reading of it is compared: without spaces, lower
// case, and the letters it takes for digits ("O" for 0, "l" for 1) as digits,
// the "5" it takes for an "s" as that letter.
std::string NamesAsRead(std::string text) {
    std::string kept;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == 'o') c = '0';
        if (c == 'l' || c == 'i' || c == '|') c = '1';
        if (c == '5' || c == '$') c = 's';  // the names hold no 5
        kept.push_back(c);
    }
    return kept;
}

// Where tesseract reads a drawn row's name: its lines with the room the row
// leaves above and before them and a sliver after and below, short of the
// playing badge beside the name and of the line under it. The rest of the row
// (the picture with its cache bar, the badge, the pill) changes as the clip is
// read, and tesseract, given the whole row, at times loses a name line to it.
std::optional<testsupport::Box> NameReadBox(const testsupport::Box& window, const json& row) {
    const json &name = row["title"], &whole = row["box"];
    if (!name.is_array() || !whole.is_array()) return std::nullopt;
    const auto edge = [](const json& rect, int i) { return static_cast<int>(std::floor(rect[i].get<double>())); };
    const int left = std::max(edge(name, 0) - 8, edge(whole, 0)), top = std::max(edge(name, 1) - 6, edge(whole, 1));
    const int right = edge(name, 2) + 3, bottom = edge(name, 3) + 2;
    return testsupport::Box{window.x + left, window.y + top, right - left, bottom - top};
}

// A day's name "sq010_<shot>_<department>_<version>" by its three parts.
struct DayName {
    std::string whole, shot, department, version;
};

DayName DayNameOf(const std::string& shot, const std::string& department, const std::string& version) {
    return {"sq010_" + shot + "_" + department + "_" + version, shot, department, version};
}

// The parts of `name` a text must show whole, on one of its lines: `all`
// asks for the three, else the shot and what differs from `other`.
std::vector<std::string> PartsToShow(const DayName& name, const DayName& other, bool all) {
    std::vector<std::string> parts{name.shot};
    if (all || name.department != other.department) parts.push_back(name.department);
    if (all || name.version != other.version) parts.push_back(name.version);
    return parts;
}

// What of the parts `shown` (lines joined by "\n") leaves out or breaks over two lines.
std::string MissingParts(const std::string& shown, const std::vector<std::string>& parts) {
    std::string missing;
    for (const std::string& part : parts)
        if (shown.find(part) == std::string::npos) missing += " " + part;
    return missing;
}

// The two texts `pick` reads off the status for tracks A and B, shown with
// row `a` on A and row `b` on B; empty until both are drawn.
using TrackTexts = std::function<std::pair<std::string, std::string>(const json& status)>;

void ExpectPairToldApart(testsupport::PlayerProcess& player, const std::vector<DayName>& names, int a, int b,
                         const char* where, const TrackTexts& pick) {
    SCOPED_TRACE(std::string(where) + ": " + names[a].whole + " against " + names[b].whole);
    std::pair<std::string, std::string> shown;
    std::string missing;
    const auto told_apart = [&] {
        shown = pick(NamesStatus(player));
        missing = MissingParts(shown.first, PartsToShow(names[a], names[b], false)) + " |" +
                  MissingParts(shown.second, PartsToShow(names[b], names[a], false));
        return missing == " |" && shown.first != shown.second;
    };
    EXPECT_TRUE(testsupport::WaitFor(told_apart, 30s))
        << "A \"" << shown.first << "\", B \"" << shown.second << "\" leave out" << missing;
}

// 24 rows of four shots, three departments and two versions, alike but for
// those: at each size every row in sight shows (as read off the screen and
// as drawn) the shot, the department and the version that tell it from the
// rows beside it, so does every notes card drawn, with no part broken over
// its two lines; and two rows on A and B that differ in their version, their
// department, both, or their shot say so in the track headers and the Essential
// compare chips, both named alike.
TEST(ClipNamesEndToEnd, ADaysNamesTellEachRowApartInRowsCardsHeadersAndCompareChips) {
    if (testsupport::ShellOutput("command -v tesseract").empty()) SKIP_MISSING() << "needs tesseract";
    std::vector<DayName> names;
    for (const char* shot : {"sh010", "sh020", "sh030", "sh040"})
        for (const char* department : {"comp", "plate", "lighting"})
            for (const char* version : {"v001", "v002"}) names.push_back(DayNameOf(shot, department, version));
    testsupport::AtEachScreenSize(
        "clip_names_grey.mp4", "color=c=0x505050:s=320x180:r=24:d=1", {"tesseract", "xdotool"},
        [&](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::filesystem::path folder = look.work / look.size / "day";
            std::filesystem::create_directories(folder);
            json rows = json::array();
            std::vector<std::string> paths;
            for (const DayName& name : names) {
                paths.push_back((folder / (name.whole + ".mp4")).string());
                std::error_code linked;
                std::filesystem::create_hard_link(look.clip, paths.back(), linked);
                if (linked) std::filesystem::copy_file(look.clip, paths.back());
                rows.push_back({{"path", paths.back()}, {"is_video", true}});
            }
            const std::filesystem::path day = folder / "day.qjl";
            testsupport::WriteWholeFile(day, json{{"current_idx", 0}, {"playlist", rows}}.dump());
            testsupport::AskOk(player, {{"cmd", "load-playlist"}, {"path", day.string()}});

            // The rows, as drawn and as read off the screen.
            std::vector<std::string> misread;
            const auto rows_told_apart = [&] {
                misread.clear();
                testsupport::WaitForDrawnFrames(player, 2);
                const json status = NamesStatus(player);
                const json listed = status.value("/review_notes_ui/playlist_rows"_json_pointer, json::array());
                const json drawn = status.value("/playlist_ui/views/0/rows"_json_pointer, json::array());
                const auto window = testsupport::WindowBox();
                if (!window || listed.size() != names.size() || drawn.size() != names.size()) return false;
                int read = 0;
                for (const json& row : listed) {
                    if (!row.value("in_view", false)) continue;
                    const DayName& name = names[row.value("row", 0)];
                    const json& drawn_row = drawn[row.value("row", 0)];
                    const std::optional<testsupport::Box> box = NameReadBox(*window, drawn_row);
                    if (!box) return false;  // in view, and not drawn yet
                    const std::string text = NamesAsRead(testsupport::ReadScreenText(look.work, *box));
                    ++read;
                    for (const std::string& part : PartsToShow(name, name, true))
                        if (text.find(NamesAsRead(part)) == std::string::npos)
                            misread.push_back(name.whole + ": " + text);
                    const std::string shown = drawn_row.value("title_shown", "");
                    if (const std::string missing = MissingParts(shown, PartsToShow(name, name, true));
                        !missing.empty())
                        misread.push_back(name.whole + " drawn as \"" + shown + "\" leaves out" + missing);
                }
                return read >= 3 && misread.empty();
            };
            EXPECT_TRUE(testsupport::WaitFor(rows_told_apart, 60s)) << ::testing::PrintToString(misread);
            testsupport::KeepScreenGrab(look.work, "day_of_rows_" + look.size);

            // The notes cards, the tab opened by a click on it.
            json notes;
            const auto cards_told_apart = [&] {
                misread.clear();
                notes = NamesStatus(player).value("review_notes_ui", json::object());
                if (!notes.value("shown", false)) {
                    testsupport::HoverAndClickCorners(player, notes.value("tab", json()));
                    return false;
                }
                int drawn = 0;
                for (const json& card : notes["cards"]) {
                    const int row = card.value("row", -1);
                    if (!card["title_shown"].is_string() || row < 0 || row >= static_cast<int>(names.size())) continue;
                    ++drawn;
                    const std::string shown = card["title_shown"];
                    if (const std::string missing = MissingParts(shown, PartsToShow(names[row], names[row], true));
                        !missing.empty())
                        misread.push_back(names[row].whole + " as \"" + shown + "\" leaves out" + missing);
                }
                return notes["cards"].size() == names.size() && drawn >= 3 && misread.empty();
            };
            EXPECT_TRUE(testsupport::WaitFor(cards_told_apart, 60s))
                << ::testing::PrintToString(misread) << notes.dump();
            testsupport::KeepScreenGrab(look.work, "day_of_cards_" + look.size);

            // Two rows on A and B: by their version, their department, both, their shot.
            testsupport::AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
            // A stays on the first row: showing a row again picks B anew.
            constexpr int a = 0;
            for (const int b : {1, 2, 3, 6}) {
                testsupport::AskOk(player, {{"cmd", "set-track-b"}, {"path", paths[b]}});
                ExpectPairToldApart(player, names, a, b, "track headers", [](const json& status) {
                    return std::pair{status.value("/timeline_ui/tracks/a/title"_json_pointer, ""),
                                     status.value("/timeline_ui/tracks/b/title"_json_pointer, "")};
                });
                // A's older version is named alone, its mark no " ·" that reads as a cut text.
                if (b == 1)
                    EXPECT_EQ(NamesStatus(player).value("/timeline_ui/tracks/a/version_text"_json_pointer, ""), "v001");
                // The older version's mark in the headers, in each theme.
                for (const char* theme : {"light", "neon", "dark"}) {
                    if (b != 1) break;
                    testsupport::AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
                    testsupport::KeepScreenGrab(look.work, std::string("day_headers_") + theme + "_" + look.size);
                }
                testsupport::KeepScreenGrab(look.work, "day_headers_" + std::to_string(b) + "_" + look.size);
                testsupport::AskOk(player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
                ExpectPairToldApart(player, names, a, b, "compare chips", [](const json& status) {
                    const json line = status.value("/ui_level_ui/essential/context_line"_json_pointer, json());
                    if (!line.is_object()) return std::pair<std::string, std::string>{};
                    return std::pair{line.value("label_a_text", ""), line.value("label_b_text", "")};
                });
                testsupport::KeepScreenGrab(look.work, "day_chips_" + std::to_string(b) + "_" + look.size);
                testsupport::AskOk(player, {{"cmd", "set-ui-level"}, {"value", "complete"}});
            }
        });
}

}  // namespace
