// Handing a review on from the running player: a playlist with notes,
// drawings, decisions and a note image becomes a review folder (export.json,
// a page a browser shows with its pictures and drawings) and CSV, HTML and
// PDF notes files, each checked with a real reader; failures are reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// A guest's note in the scripts a notes file must carry: "+1 from me ✓ Съёмка 日本語".
constexpr const char* kGuestNote =
    "+1 from me \xE2\x9C\x93 \xD0\xA1\xD1\x8A\xD1\x91\xD0\xBC\xD0\xBA\xD0\xB0 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Checks of the review folder and the notes files made with real readers:
// the HTML5 parser, Python's csv module, each picture decoded by PIL-free
// means (its header and ffprobe). Prints what failed and exits non-zero.
constexpr const char* kChecks = R"PY(
import csv, html5lib, json, os, subprocess, sys
kind, path = sys.argv[1], sys.argv[2]
def fail(message):
    print(message); sys.exit(1)
def decodes(file):
    r = subprocess.run(['ffprobe', '-v', 'error', '-show_entries', 'stream=width', '-of', 'csv=p=0', file],
                       capture_output=True, text=True)
    return r.returncode == 0 and r.stdout.strip() not in ('', '0')
ns = '{http://www.w3.org/1999/xhtml}'
if kind == 'folder':
    doc = html5lib.parse(open(os.path.join(path, 'export.html'), 'rb').read())
    meta = [m for m in doc.iter(ns + 'meta') if m.get('charset')]
    if not meta or meta[0].get('charset').lower() != 'utf-8': fail('no utf-8 charset')
    titles = [d.text for d in doc.iter(ns + 'div') if d.get('class') == 'shot-title']
    record = json.load(open(os.path.join(path, 'export.json'), encoding='utf-8'))
    if titles != [shot['name'] for shot in record['shots']]: fail('titles %r' % titles)
    statuses = [' '.join(d.itertext()).strip() for d in doc.iter(ns + 'div') if (d.get('class') or '').startswith('shot-status')]
    if statuses != ['Approved', 'Not Approved']: fail('statuses %r' % statuses)
    notes = [''.join(d.itertext()) for d in doc.iter(ns + 'div') if d.get('class') == 'general-note']
    if not any('<b>caf\u00e9</b> \u2014 fix' in n for n in notes): fail('notes %r' % notes)
    images = [i.get('src') for i in doc.iter(ns + 'img')]
    if len(images) != 2: fail('images %r' % images)
    for src in images:
        from urllib.parse import unquote
        if not decodes(os.path.join(path, unquote(src))): fail('picture does not decode: ' + src)
    svgs = list(doc.iter('{http://www.w3.org/2000/svg}svg'))
    lines = [p for s in svgs for p in s.iter('{http://www.w3.org/2000/svg}polyline')]
    if not lines: fail('no drawing overlay')
elif kind == 'csv':
    raw = open(path, 'rb').read()
    if not raw.startswith(b'\xef\xbb\xbf'): fail('no byte order mark')
    rows = list(csv.reader(raw[3:].decode('utf-8').splitlines()))
    if rows[0] != ['Shot', 'Version', 'Status', 'Author', 'Note', 'Timecode']: fail('header %r' % rows[0])
    formula = [r for r in rows if r[4].startswith("'=")]
    if len(formula) != 1 or formula[0][2] != 'Not Approved': fail('formula row %r' % rows)
    if not any(r[4] == 'Drawing' and r[2] == 'Approved' and r[3] == '' for r in rows): fail('no drawing row %r' % rows)
    if any(c and c[0] in '=+-@\t\r' for r in rows for c in r): fail('a field would run as a formula %r' % rows)
elif kind == 'html':
    doc = html5lib.parse(open(path, 'rb').read())
    if list(doc.iter(ns + 'script')): fail('the notes page holds a script')
    if any(k.startswith('on') for e in doc.iter() for k in e.keys()): fail('an event handler attribute')
    images = [i.get('src') for i in doc.iter(ns + 'img')]
    if len(images) != 2 or not all(s.startswith('data:image/') for s in images): fail('images %r' % [s[:30] for s in images])
    import base64, tempfile
    for src in images:
        with tempfile.NamedTemporaryFile(suffix='.img', delete=False) as f:
            f.write(base64.b64decode(src.split(',', 1)[1]))
        if not decodes(f.name): fail('an embedded picture does not decode')
        os.unlink(f.name)
    text = ''.join(doc.itertext())
    if 'Review \u2014 review \u2014' not in text or 'Not Approved' not in text: fail('text %r' % text[:300])
)PY";

class ReviewReportsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        for (const char* name : {"grey.mp4", "caf\xC3\xA9 sh 020.mp4"})
            ASSERT_TRUE(testsupport::CopyGreyTestClip(dir_ / name));
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=64x48",
                                           "-frames:v", "1", (dir_ / "red.png").string()}),
                  0);
        std::ofstream(dir_ / "checks.py") << kChecks;
    }

    std::unique_ptr<PlayerProcess> Start(const std::vector<std::string>& environment = {}) {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)}, environment);
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        return player;
    }

    // Two rows: an approved one with a drawing on frame 3 and a note image, and
    // a not-approved one whose note starts like a spreadsheet formula.
    void WritePlaylist() {
        const std::string sha = testsupport::ShellOutput("sha256sum " + Quoted(dir_ / "red.png")).substr(0, 64);
        std::filesystem::create_directories(dir_ / "review_attachments");
        std::filesystem::copy_file(dir_ / "red.png", dir_ / "review_attachments" / (sha + ".png"));
        const json image = {{"sha256", sha},
                            {"name", "red.png"},
                            {"content_type", "image/png"},
                            {"bytes", std::filesystem::file_size(dir_ / "red.png")},
                            {"width", 64},
                            {"height", 48},
                            {"file", "review_attachments/" + sha + ".png"}};
        const json line = {{"points", {{{"x", 0.1}, {"y", 0.5}}, {{"x", 0.9}, {"y", 0.5}}}},
                           {"color", {1.0, 0.0, 0.0, 1.0}},
                           {"size", 40},
                           {"type", 0}};
        const json playlist = {{"current_idx", 0},
                               {"playlist",
                                {{{"path", (dir_ / "grey.mp4").string()},
                                  {"is_video", true},
                                  {"status", 1},
                                  {"notes", "<b>caf\xC3\xA9</b> \xE2\x80\x94 fix the edge"},
                                  {"attachments", {image}},
                                  {"guest_notes",
                                   {{{"note_id", "guest-note-1"},
                                     {"author_id", "ann"},
                                     {"author_name", "Ann, Lead"},
                                     {"rev", 1},
                                     {"text", kGuestNote}}}},
                                  {"annotations", {{"3", {{"strokes", {line}}}}}}},
                                 {{"path", (dir_ / "caf\xC3\xA9 sh 020.mp4").string()},
                                  {"is_video", true},
                                  {"status", 2},
                                  {"notes", "=HYPERLINK(\"http://example.invalid\")"}}}}};
        std::ofstream(dir_ / "review.qjl") << playlist.dump();
    }

    bool Check(const std::string& kind, const std::filesystem::path& path, std::string& report) {
        report = testsupport::ShellOutput("/usr/bin/python3 " + Quoted(dir_ / "checks.py") + " " + kind + " " +
                                          Quoted(path) + " 2>&1; echo rc=$?");
        return report.find("rc=0") != std::string::npos;
    }

    json AwaitNotesFileEvent(PlayerProcess& player, const std::filesystem::path& path) {
        json found;
        WaitFor(
            [&] {
                for (const auto& line : player.TakeEvents(200ms))
                    if (line.value.value("event", "") == "notes-file-exported" &&
                        line.value.value("path", "") == path.string())
                        found = line.value;
                return !found.is_null();
            },
            120s);
        return found;
    }

    testsupport::TempDir dir_;
};

TEST_F(ReviewReportsEndToEnd, ReviewFolderAndNotesFilesReadBackWithRealReaders) {
    WritePlaylist();
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    // The first row is on screen once its picture is placed.
    ASSERT_TRUE(WaitFor(
        [&] {
            const json rect = AskOk(*player, {{"cmd", "status"}})["viewport"]["picture_rect"];
            return rect.is_array() && rect.size() == 4 && rect[2].get<double>() > 100.0;
        },
        60s))
        << player->Log();
    // The reviewer marks the first row from its first frame to frame 8; the
    // marks reach the row on the next drawn frames.
    // The clip's measured length may arrive after the marks and put the row's
    // own range back, so they are set again until they hold over drawn frames.
    AskOk(*player, {{"cmd", "pause"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            AskOk(*player, {{"cmd", "set-in"}, {"frame", 0}});
            AskOk(*player, {{"cmd", "set-out"}, {"frame", 8}});
            if (!testsupport::WaitForDrawnFrames(*player, 3)) return false;
            const json playback = AskOk(*player, {{"cmd", "status"}})["playback"];
            return playback.value("in_point", -1) == 0 && playback.value("out_point", -1) == 8;
        },
        60s))
        << player->Log();

    const auto folder = dir_ / "out" / "review folder";
    const json answer = AskOk(*player, {{"cmd", "export-notes"}, {"output_dir", folder.string()}});
    ASSERT_EQ(answer["files"], json({"export.json", "export.html"}));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(folder / "export.html"); }, 120s)) << player->Log();
    for (const json& name : answer["files"]) EXPECT_TRUE(std::filesystem::exists(folder / name.get<std::string>()));

    std::ifstream record_file(folder / "export.json");
    const json record = json::parse(record_file);
    ASSERT_EQ(record["shots"].size(), 2u);
    const json& first_shot = record["shots"][0];
    EXPECT_EQ(first_shot["status"], "Approved");
    EXPECT_EQ(json({first_shot.value("frame_in", -1), first_shot.value("frame_out", -1),
                    first_shot.value("display_frame_in", -1), first_shot.value("display_frame_out", -1)}),
              json({0, 8, 1001, 1009}))
        << first_shot.dump();
    ASSERT_EQ(first_shot["frames"].size(), 1u);
    EXPECT_EQ(first_shot["frames"][0]["display_frame"], 1004);
    const std::string picture = first_shot["frames"][0]["image"];
    EXPECT_EQ(picture, first_shot["name"].get<std::string>() + "_frame_1004.jpg");
    EXPECT_TRUE(std::filesystem::exists(folder / picture));
    EXPECT_TRUE(std::filesystem::exists(folder / first_shot["attachments"][0]["image"].get<std::string>()));
    EXPECT_EQ(record["shots"][1]["status"], "Not Approved");
    std::string report;
    EXPECT_TRUE(Check("folder", folder, report)) << report;

    // The drawing is burnt into the picture: red across the middle of the grey frame.
    const std::string pixel =
        testsupport::ShellOutput("ffmpeg -v error -i " + Quoted(folder / picture) +
                                 " -vf crop=2:2:160:120 -f rawvideo -pix_fmt rgb24 - | od -An -tu1");
    int r = 0, g = 0, b = 0;
    ASSERT_EQ(std::sscanf(pixel.c_str(), "%d %d %d", &r, &g, &b), 3) << pixel;
    EXPECT_GT(r, 180);
    EXPECT_LT(g, 90);

    const auto csv = dir_ / "notes.csv", html = dir_ / "notes.html", pdf = dir_ / "notes.pdf";
    for (const auto& [format, path] :
         std::vector<std::pair<std::string, std::filesystem::path>>{{"csv", csv}, {"HTML", html}, {"pdf", pdf}}) {
        SCOPED_TRACE(format);
        AskOk(*player, {{"cmd", "export-notes-file"}, {"format", format}, {"path", path.string()}});
        const json event = AwaitNotesFileEvent(*player, path);
        ASSERT_FALSE(event.is_null()) << player->Log();
        EXPECT_EQ(event["ok"], true) << event.dump();
        EXPECT_EQ(event["complete"], true) << event.dump();
    }
    EXPECT_TRUE(Check("csv", csv, report)) << report;
    // The first row's note carries its range as timecodes at 24 frames a second.
    EXPECT_NE(testsupport::ReadWholeFile(csv).find("fix the edge,00:00:41:17-00:00:42:01\r\n"), std::string::npos)
        << testsupport::ReadWholeFile(csv);
    EXPECT_TRUE(Check("html", html, report)) << report;

    EXPECT_NE(testsupport::ShellOutput("qpdf --check " + Quoted(pdf)).find("No syntax or stream encoding errors"),
              std::string::npos);
    const std::string info = testsupport::ShellOutput("pdfinfo " + Quoted(pdf));
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    EXPECT_NE(info.find("841.89 x 595.276 pts (A4)"), std::string::npos) << info;
    const std::string first = testsupport::ShellOutput("pdftotext -layout -f 1 -l 1 " + Quoted(pdf) + " -");
    EXPECT_NE(first.find("<b>caf\xC3\xA9</b> \xE2\x80\x94 fix the edge"), std::string::npos) << first;
    // The check mark, Cyrillic and Japanese come back as written, in faces the file embeds.
    EXPECT_NE(first.find(std::string("Ann, Lead: ") + kGuestNote), std::string::npos) << first;
    EXPECT_NE(first.find("Frame 1004"), std::string::npos) << first;
    const std::string second = testsupport::ShellOutput("pdftotext -layout -f 2 -l 2 " + Quoted(pdf) + " -");
    EXPECT_NE(second.find("Not Approved"), std::string::npos) << second;
    const std::string fonts = testsupport::ShellOutput("pdffonts " + Quoted(pdf));
    EXPECT_NE(fonts.find("DejaVuSans-Bold"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
    const std::string images = testsupport::ShellOutput("pdfimages -list " + Quoted(pdf));
    EXPECT_NE(images.find("320   240"), std::string::npos) << images;
    EXPECT_NE(images.find("64    48"), std::string::npos) << images;

    // A target that cannot be written is reported, never announced as written:
    // a missing folder is made, but a file standing where the folder should be
    // cannot become one.
    testsupport::WriteWholeFile(dir_ / "not a folder", "kept");
    const auto unwritable = dir_ / "not a folder" / "notes.csv";
    AskOk(*player, {{"cmd", "export-notes-file"}, {"format", "csv"}, {"path", unwritable.string()}});
    const json failed = AwaitNotesFileEvent(*player, unwritable);
    ASSERT_FALSE(failed.is_null());
    EXPECT_EQ(failed["ok"], false);
    EXPECT_EQ(failed["error"],
              "Cannot write " + unwritable.string() + ": Not a directory; a file already there is kept as it was");

    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(60s), std::optional<int>(0)) << player->Log();
}

// File > Export Notes as CSV... asks where to write through the file dialog (a
// stand-in zenity that records what it was asked and answers with a path);
// the next notes file is proposed in the folder chosen for the last one.
TEST_F(ReviewReportsEndToEnd, TheNextNotesFileIsProposedWhereTheLastOneWent) {
    WritePlaylist();
    std::filesystem::create_directories(dir_ / "bin");
    std::filesystem::create_directories(dir_ / "chosen");
    std::ofstream(dir_ / "bin" / "zenity") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (dir_ / "zenity_args").string()
                                           << "'\ncat '" << (dir_ / "answer").string() << "'\n";
    std::filesystem::permissions(dir_ / "bin" / "zenity", std::filesystem::perms::owner_all);
    const auto chosen = dir_ / "chosen" / "notes.csv";
    std::ofstream(dir_ / "answer") << chosen.string() << "\n";
    auto player = Start({"PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH")});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    const auto ask_for_csv = [&] { return testsupport::ChooseMenuBarEntry(*player, "File", "CSV"); };
    ASSERT_TRUE(ask_for_csv()) << player->Log();
    const json first = AwaitNotesFileEvent(*player, chosen);
    ASSERT_TRUE(first.is_object()) << player->Log();
    ASSERT_TRUE(std::filesystem::exists(chosen));
    // The Exported window names the file; Copy Path puts it on the clipboard and Close ends it.
    // A window sized to its content settles on its place a frame or two after it
    // appears: its buttons are clicked once their rectangles hold still.
    json exported, previous;
    ASSERT_TRUE(WaitFor(
        [&] {
            exported = AskOk(*player, {{"cmd", "status"}})["review_notes_ui"]["exported"];
            if (!exported.value("shown", false) || !exported["close"].is_array()) return false;
            const bool still = previous.is_object() && previous["copy_path"] == exported["copy_path"] &&
                               previous["close"] == exported["close"];
            previous = exported;
            if (!still) testsupport::WaitForDrawnFrames(*player, 2);
            return still;
        },
        30s))
        << exported.dump();
    EXPECT_EQ(exported.value("path", ""), chosen.string());
    // The pointer rests on the button for a frame before it presses.
    const auto click_centre = [&](const json& rect) {
        const auto window = testsupport::WindowBox();
        if (!window || !rect.is_array()) return false;
        const int x = window->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
        const int y = window->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
        return testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}) == 0 &&
               testsupport::WaitForDrawnFrames(*player, 2) && testsupport::RunProgram({"xdotool", "click", "1"}) == 0;
    };
    ASSERT_TRUE(click_centre(exported["copy_path"]));
    EXPECT_TRUE(WaitFor(
        [&] {
            return testsupport::ShellOutput("xclip -o -selection clipboard 2>/dev/null").find(chosen.string()) == 0;
        },
        20s));
    ASSERT_TRUE(click_centre(exported["close"]));
    EXPECT_TRUE(WaitFor(
        [&] {
            return !AskOk(*player, {{"cmd", "status"}})["review_notes_ui"]["exported"].value("shown", true);
        },
        20s));

    std::filesystem::remove(dir_ / "zenity_args");
    ASSERT_TRUE(ask_for_csv()) << player->Log();
    std::string asked;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (asked = testsupport::ReadWholeFile(dir_ / "zenity_args")).find("--filename=") != std::string::npos;
        },
        30s));
    EXPECT_NE(asked.find("--filename=" + (dir_ / "chosen").string() + "/Review_review_"), std::string::npos) << asked;

    player->Ask({{"cmd", "quit"}}, 20s);
    ASSERT_TRUE(player->WaitForExit(60s).has_value());
    std::ifstream config(dir_ / "profile" / "DovraneReview" / "session_config.json");
    EXPECT_EQ(json::parse(config, nullptr, false).value("notes_export_dir", ""), (dir_ / "chosen").string());
}

}  // namespace
