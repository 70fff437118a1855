// Invitations from a live session's "Invite people" (port 9000, in a network
// of the test's own): without an account the addresses go to the mail
// program as one mail link (a fake xdg-open keeps it); signed in with Google
// Workspace (a local fake Google with a test CA) each address gets its mail
// through Gmail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/url_helpers.h"
#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/fakes/fake_google_site.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace session_invite_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

class SessionInviteEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const std::string refusal = testsupport::EnterPrivateNetwork();
        if (!refusal.empty())
            SKIP_MISSING() << "sessions use the fixed port 9000 and need a private network: " << refusal;
        google_ = std::make_unique<testsupport::FakeGoogleSite>(dir_ / "google");
        ASSERT_TRUE(google_->Running());
        keyring_ = std::make_unique<testsupport::PrivateKeyring>(dir_ / "keyring");
        ASSERT_TRUE(keyring_->Running());
        // The desktop: mail links are kept, anything else is the browser (curl).
        std::filesystem::create_directories(dir_ / "bin");
        testsupport::WriteWholeFile(
            dir_ / "bin" / "xdg-open",
            "#!/bin/sh\ncase \"$1\" in mailto:*) printf '%s\\n' \"$1\" >> \"$FAKE_MAIL_LINKS\";;\n"
            "*) exec curl -sS -L --max-redirs 2 --cacert \"$FAKE_BROWSER_CA\" \"$1\" > /dev/null 2>&1;;\nesac\n");
        std::filesystem::permissions(dir_ / "bin" / "xdg-open", std::filesystem::perms::owner_all);
        const std::filesystem::path home = dir_ / "host";
        std::filesystem::create_directories(home / "profile" / "DovraneReview");
        std::vector<std::string> environment = google_->Environment();
        environment.push_back(keyring_->BusVariable());
        environment.push_back("PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH"));
        environment.push_back("FAKE_BROWSER_CA=" + google_->CaFile());
        environment.push_back("FAKE_MAIL_LINKS=" + MailLinks().string());
        environment.push_back("SDL_AUDIODRIVER=dummy");
        environment.push_back("DOVRANE_SSO_LISTENER_PORT=" + std::to_string(testsupport::PickFreeLoopbackPort()));
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        player_ = std::make_unique<PlayerProcess>(home, std::vector<std::string>{"--ipc-port", std::to_string(port)},
                                                  environment);
        ASSERT_TRUE(player_->Connect(port, 60s)) << player_->Log();
    }

    void TearDown() override {
        if (player_) player_->Ask({{"cmd", "quit"}}, 20s);
    }

    std::filesystem::path MailLinks() const { return dir_ / "mail-links.txt"; }
    json Ui() { return AskOk(*player_, {{"cmd", "status"}})["session_ui"]; }
    json Strip() { return AskOk(*player_, {{"cmd", "status"}})["session_bar_node"]; }
    // The avatar in the seat's colour stands inside the "You appear as" card,
    // and however tall the dialog's body grows (the identity being edited),
    // Start and Cancel stay on the window: the body scrolls instead.
    void ExpectTheIdentityCardAndTheFooterInView() {
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
        const json status = AskOk(*player_, {{"cmd", "status"}});
        const json create = status["session_ui"]["create"];
        const json& appear = create["appear_as"];
        EXPECT_EQ(appear["initials"], "MO") << create.dump();
        const json avatar = appear["avatar"], card = appear["card"];
        ASSERT_TRUE(avatar.is_array() && card.is_array()) << create.dump();
        const double scale = status["window"].value("ui_scale", 1.0);
        EXPECT_NEAR(avatar[2].get<double>() - avatar[0].get<double>(), std::round(34 * scale), 1.0);
        for (int k : {0, 1}) EXPECT_GE(avatar[k].get<double>(), card[k].get<double>()) << create.dump();
        for (int k : {2, 3}) EXPECT_LE(avatar[k].get<double>(), card[k].get<double>()) << create.dump();
        // Change (Done) keeps the card's 12 px margin, ending where the identity fields end.
        const json change = create["rects"]["change"];
        if (change.is_array())
            EXPECT_NEAR(card[2].get<double>() - change[2].get<double>(), std::round(12 * scale), 1.0) << create.dump();
        const double height = status["window"]["size"][1].get<double>();
        for (const char* button : {"start", "cancel"}) {
            const json rect = create["rects"][button];
            ASSERT_TRUE(rect.is_array()) << button;
            EXPECT_GE(rect[1].get<double>(), 0.0) << button;
            EXPECT_LE(rect[3].get<double>(), height) << button << " " << create.dump();
        }
        // What the scrolled body hides offers no place to click: each of its
        // rectangles lies where the body shows (the Advanced line, last in
        // the body, is out of view here on a short screen).
        ASSERT_TRUE(create.value("body_scrolls", false)) << create.dump();
        const json body = create["rects"]["body"];
        ASSERT_TRUE(body.is_array()) << create.dump();
        for (const char* item : {"change", "invite_input", "advanced"}) {
            const json rect = create["rects"][item];
            if (!rect.is_array()) continue;
            EXPECT_GE(rect[1].get<double>(), body[1].get<double>()) << item << " " << create.dump();
            EXPECT_LE(rect[3].get<double>(), body[3].get<double>()) << item << " " << create.dump();
        }
    }

    void Click(const json& rect) { ASSERT_TRUE(testsupport::ScriptedClickRect(*player_, rect)) << rect.dump(); }

    // The menu opens on a click the strip has seen: clicked again until it shows.
    void ChooseFromSessionsMenu(const char* which) {
        json item;
        ASSERT_TRUE(WaitFor(
            [&] {
                const json button = Strip()["sessions_button"];
                if (!button.is_array()) return false;
                if ((item = Strip()["menu"][which]).is_array()) return true;
                testsupport::ScriptedClickRect(*player_, button);
                return (item = Strip()["menu"][which]).is_array();
            },
            30s))
            << Strip().dump();
        Click(item);
    }

    void SignIn() {
        ChooseFromSessionsMenu("sign_in");
        ASSERT_TRUE(WaitFor([&] { return Ui()["sign_in"].is_object(); }, 20s)) << player_->Log();
        EXPECT_TRUE(Ui().value("popup_open", false)) << "the sign-in window counts among the session popups";
        Click(Ui()["sign_in"]["rects"]["start"]);
        ASSERT_TRUE(WaitFor(
            [&] {
                return AskOk(*player_, {{"cmd", "status"}})["identity"].value("signed_in", false);
            },
            30s))
            << Ui().dump() << player_->Log();
        ASSERT_TRUE(WaitFor([&] { return Ui()["sign_in"].is_null(); }, 20s));
    }

    // Hosts a session and opens "Invite people" from the bar; the link guests paste.
    std::string HostAndOpenInvite() {
        const json created =
            AskOk(*player_, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"name", "Dailies"}});
        json bar;
        EXPECT_TRUE(WaitFor([&] { return (bar = Ui()["bar"]).is_object(); }, 30s)) << player_->Log();
        for (const json& button : bar["buttons"])
            if (button.value("id", "") == "invite") Click(button["rect"]);
        EXPECT_TRUE(WaitFor([&] { return Ui()["invite"].is_object(); }, 20s)) << Ui().dump();
        return created.value("link", "");
    }

    // Types addresses into the e-mail field (the one window has the keyboard) and sends.
    void SendTo(const std::string& addresses) {
        const json field = Ui()["invite"]["rects"]["send_field"];
        ASSERT_TRUE(field.is_array());
        testsupport::HoverAndClickInWindow(*player_,
                                           static_cast<int>((field[0].get<double>() + field[2].get<double>()) / 2),
                                           static_cast<int>((field[1].get<double>() + field[3].get<double>()) / 2));
        ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "20", addresses}), 0);
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
        Click(Ui()["invite"]["rects"]["send"]);
    }

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::FakeGoogleSite> google_;
    std::unique_ptr<testsupport::PrivateKeyring> keyring_;
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(SessionInviteEndToEnd, WithoutAnAccountTheAddressesGoToTheMailProgramAsOneLink) {
    const std::string link = HostAndOpenInvite();
    const json invite = Ui()["invite"];
    EXPECT_EQ(invite["route"], 0);
    EXPECT_EQ(invite["shown_link"], link);
    EXPECT_TRUE(invite.value("copy_link_enabled", false));
    EXPECT_TRUE(invite.value("send_enabled", false));
    EXPECT_EQ(invite["blocked"], "");
    Click(invite["rects"]["send"]);
    ASSERT_TRUE(WaitFor(
        [&] { return Ui()["invite"].value("send_result", "") == "Type one address or more, separated by commas."; },
        20s));
    SendTo("ann@studio.example, bob@studio.example");
    ASSERT_TRUE(WaitFor([&] { return Ui()["invite"].value("send_result", "") == "Opened in your mail program."; }, 20s))
        << Ui()["invite"].dump();
    ASSERT_TRUE(WaitFor([&] { return !testsupport::ReadWholeFile(MailLinks()).empty(); }, 20s)) << player_->Log();
    const std::string mail = testsupport::ReadWholeFile(MailLinks());
    EXPECT_EQ(
        mail.rfind("mailto:ann@studio.example,bob@studio.example?subject=Dovrane%20Review%20session%20invitation&body=",
                   0),
        0u)
        << mail;
    EXPECT_NE(mail.find("Link%20to%20connect:%20" + PercentEncode(link)), std::string::npos) << mail;
    EXPECT_EQ(std::count(mail.begin(), mail.end(), '\n'), 1) << "one link for all";
    Click(Ui()["invite"]["rects"]["done"]);
    ASSERT_TRUE(WaitFor([&] { return Ui()["invite"].is_null(); }, 20s));
}

// The host's session dropdown: the bar names the session as it was created,
// the dropdown's stream item is readable on screen, and "status" says a
// session popup is open until Escape closes it.
// "New review session" and "Invite people" close from the cross in their
// headers, the first without starting anything; "Join a session" has none.
TEST_F(SessionInviteEndToEnd, TheSessionDialogsCloseFromTheCrossInTheirHeaders) {
    ChooseFromSessionsMenu("create");
    json create;
    ASSERT_TRUE(WaitFor([&] { return (create = Ui()["create"]).is_object(); }, 20s)) << Ui().dump();
    ASSERT_TRUE(create["rects"]["close"].is_array()) << create.dump();
    Click(create["rects"]["close"]);
    ASSERT_TRUE(WaitFor([&] { return Ui()["create"].is_null(); }, 20s)) << Ui().dump();
    EXPECT_TRUE(Ui()["bar"].is_null()) << "closing the dialog starts no session";

    ChooseFromSessionsMenu("join");
    json join;
    ASSERT_TRUE(WaitFor([&] { return (join = Ui()["join"]).is_object(); }, 20s)) << Ui().dump();
    EXPECT_FALSE(join["rects"].contains("close")) << join.dump();
    Click(join["rects"]["cancel"]);
    ASSERT_TRUE(WaitFor([&] { return Ui()["join"].is_null(); }, 20s)) << Ui().dump();

    HostAndOpenInvite();
    const json close = Ui()["invite"]["rects"]["close"];
    ASSERT_TRUE(close.is_array()) << Ui()["invite"].dump();
    Click(close);
    ASSERT_TRUE(WaitFor([&] { return Ui()["invite"].is_null(); }, 20s)) << Ui().dump();
    EXPECT_TRUE(Ui()["bar"].is_object()) << "the session goes on";
}

// "What they review" sums the playlist up: its clips and their running time.
TEST_F(SessionInviteEndToEnd, TheNewSessionDialogSumsUpThePlaylistItWouldReview) {
    ChooseFromSessionsMenu("create");
    json create;
    ASSERT_TRUE(WaitFor([&] { return (create = Ui()["create"]).is_object(); }, 20s)) << Ui().dump();
    EXPECT_EQ(create["playlist_summary"], "Empty playlist");
    testsupport::KeepScreenGrab(dir_.Path(), "new_session_empty_playlist");
    Click(create["rects"]["cancel"]);
    ASSERT_TRUE(WaitFor([&] { return Ui()["create"].is_null(); }, 20s)) << Ui().dump();

    std::filesystem::create_directories(dir_ / "media");
    const std::string clip = testsupport::MakeSourceMovie(dir_ / "media");
    ASSERT_FALSE(clip.empty());
    AskOk(*player_, {{"cmd", "open"}, {"path", clip}});
    ChooseFromSessionsMenu("create");
    ASSERT_TRUE(WaitFor([&] { return Ui()["create"].value("playlist_summary", "") == "1 clip \u00b7 1 s"; }, 30s))
        << Ui()["create"].dump();
    testsupport::KeepScreenGrab(dir_.Path(), "new_session_one_clip");
    Click(Ui()["create"]["rects"]["cancel"]);
}

// The dialog's other way to meet: its online entry closes it and opens the
// Online review window, which starts the review under the dialog's name once
// the reviewer is signed in.
TEST_F(SessionInviteEndToEnd, TheNewSessionDialogsOnlineEntryOpensTheOnlineReview) {
    ChooseFromSessionsMenu("create");
    const json create = testsupport::WheelNewSessionBodyTo(*player_, "online");
    ASSERT_TRUE(create.is_object()) << Ui().dump();
    testsupport::KeepScreenGrab(dir_.Path(), "new_session_online_entry");
    Click(create["rects"]["online"]);
    ASSERT_TRUE(WaitFor([&] { return Ui()["create"].is_null(); }, 20s)) << Ui().dump();
    json online;
    EXPECT_TRUE(WaitFor(
        [&] {
            online = AskOk(*player_, {{"cmd", "status"}})["online_review"];
            return online.value("open", false) && online.value("start_after_sign_in", false);
        },
        20s))
        << online.dump();
}

TEST_F(SessionInviteEndToEnd, TheSessionDropdownShowsTheStreamItemWhileItsPopupIsOpen) {
    AskOk(*player_, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"name", "Dailies"}});
    json bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = Ui()["bar"]).is_object(); }, 30s)) << player_->Log();
    EXPECT_EQ(bar["title"], "Dailies") << "the host of a local session sees the name it gave";
    EXPECT_FALSE(Ui().value("popup_open", true));
    json item;
    ASSERT_TRUE(WaitFor(
        [&] {
            if ((item = Ui()["bar"]["stream_item"]).is_array()) return true;
            testsupport::ScriptedClickRect(*player_, Ui()["bar"]["name_rect"]);
            return (item = Ui()["bar"]["stream_item"]).is_array();
        },
        30s));
    EXPECT_TRUE(Ui().value("popup_open", false));
    // The item's rectangle is in window pixels; the display may hold the window anywhere.
    const std::optional<testsupport::Box> window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const testsupport::Box row{window->x + static_cast<int>(item[0].get<double>()),
                               window->y + static_cast<int>(item[1].get<double>()),
                               static_cast<int>(item[2].get<double>() - item[0].get<double>()),
                               static_cast<int>(item[3].get<double>() - item[1].get<double>())};
    std::string text;
    EXPECT_TRUE(WaitFor(
        [&] {
            text = testsupport::ReadScreenText(dir_.Path(), row);
            return text.find("Stream to Remote Guests") != std::string::npos;
        },
        20s))
        << text;
    if (const char* keep = std::getenv("DOVRANE_TEST_KEEP_SCREEN"))
        testsupport::RunProgram(
            {"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-i", std::getenv("DISPLAY"), "-frames:v", "1", keep});
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", "Escape"}), 0);
    EXPECT_TRUE(WaitFor([&] { return !Ui().value("popup_open", true) && Ui()["bar"]["stream_item"].is_null(); }, 20s));
}

// The New review session dialog collects addresses as chips: typed ones
// become chips on Enter, a chip's cross takes it away, and the session's
// start invites those left.
TEST_F(SessionInviteEndToEnd, TheNewSessionDialogsChipsAreAddedRemovedAndInvitedAtTheStart) {
    json item;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json button = Strip()["sessions_button"];
            if (!button.is_array()) return false;
            if ((item = Strip()["menu"]["create"]).is_array()) return true;
            testsupport::ScriptedClickRect(*player_, button);
            return (item = Strip()["menu"]["create"]).is_array();
        },
        30s));
    Click(item);
    json create;
    // The field lies low in the body: the wheel over the body brings it into view on a short screen.
    ASSERT_TRUE(WaitFor(
        [&] {
            create = Ui()["create"];
            if (create["rects"]["invite_input"].is_array()) return true;
            const json body = create["rects"]["body"];
            if (body.is_array()) {
                testsupport::PointerToInWindow(
                    *player_, static_cast<int>((body[0].get<double>() + body[2].get<double>()) / 2),
                    static_cast<int>((body[1].get<double>() + body[3].get<double>()) / 2), {"click", "5"});
                testsupport::WaitForDrawnFrames(*player_, 2);
            }
            return false;
        },
        20s))
        << Ui().dump();
    const json field = create["rects"]["invite_input"];
    testsupport::HoverAndClickInWindow(*player_,
                                       static_cast<int>((field[0].get<double>() + field[2].get<double>()) / 2),
                                       static_cast<int>((field[1].get<double>() + field[3].get<double>()) / 2));
    ASSERT_EQ(testsupport::RunProgram(
                  {"xdotool", "type", "--delay", "20", "ann@studio.example, bob@studio.example; not-an-address"}),
              0);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", "Return"}), 0);
    // The chips' crosses are reported by the draw after the chips appear.
    ASSERT_TRUE(WaitFor(
        [&] {
            create = Ui()["create"];
            return create["invite_chips"].size() == 2 && create["chip_removes"].size() == 2;
        },
        20s))
        << Ui()["create"].dump();
    EXPECT_EQ(create["invite_chips"], json({"ann@studio.example", "bob@studio.example"}));
    if (const char* keep = std::getenv("DOVRANE_KEEP_SCREENS")) {
        testsupport::Rgb8Picture screen;
        if (testsupport::GrabScreen(dir_.Path(), screen))
            testsupport::RunProgram(
                {"oiiotool", (dir_ / "screen.ppm").string(), "-o", std::string(keep) + "/invite_chips.png"});
    }
    // The cross is clicked where the last drawn frame put it: the dialog's
    // lines above may still settle while the identity comes in.
    ASSERT_TRUE(WaitFor(
        [&] {
            create = Ui()["create"];
            if (create["invite_chips"] == json({"bob@studio.example"})) return true;
            if (create["invite_chips"].size() == 2 && create["chip_removes"].size() == 2)
                testsupport::ScriptedClickRect(*player_, create["chip_removes"][0]);
            return Ui()["create"]["invite_chips"] == json({"bob@studio.example"});
        },
        30s))
        << Ui()["create"].dump();

    create = Ui()["create"];
    ASSERT_TRUE(create.value("start_enabled", false)) << create.dump();
    Click(create["rects"]["start"]);
    ASSERT_TRUE(WaitFor([&] { return !testsupport::ReadWholeFile(MailLinks()).empty(); }, 30s)) << player_->Log();
    const std::string mail = testsupport::ReadWholeFile(MailLinks());
    EXPECT_EQ(mail.rfind("mailto:bob@studio.example?", 0), 0u) << mail;
}

TEST_F(SessionInviteEndToEnd, SignedInEachAddressGetsItsMailThroughGmail) {
    SignIn();
    const std::string link = HostAndOpenInvite();
    SendTo("ann@studio.example; bob@studio.example");
    ASSERT_TRUE(WaitFor([&] { return Ui()["invite"].value("send_result", "") == "Sent to 2 people."; }, 30s))
        << Ui()["invite"].dump() << player_->Log();
    const json mails = google_->Mails();
    ASSERT_EQ(mails.size(), 2u) << mails.dump();
    const std::string first = mails[0].get<std::string>();
    EXPECT_EQ(
        first.rfind(
            "From: mira@studio.example\r\nTo: ann@studio.example\r\nSubject: Dovrane Review session invitation\r\n", 0),
        0u)
        << first.substr(0, 300);
    EXPECT_NE(first.find("Mira Okafor"), std::string::npos);
    EXPECT_NE(first.find(link), std::string::npos);
    EXPECT_NE(mails[1].get<std::string>().find("To: bob@studio.example\r\n"), std::string::npos);
    EXPECT_TRUE(testsupport::ReadWholeFile(MailLinks()).empty()) << "nothing fell back to a mail link";
    const std::string log = player_->Log();
    EXPECT_EQ(log.find(google_->Tokens()[0].get<std::string>()), std::string::npos) << "the token is never logged";
}

TEST_F(SessionInviteEndToEnd, SignedInTheSessionDialogsNameTheSeatAfterTheAccountUntilChanged) {
    // Signed out the name is the user's own, with no button to take an account's.
    ChooseFromSessionsMenu("join");
    json join;
    ASSERT_TRUE(WaitFor([&] { return (join = Ui()["join"]).is_object(); }, 20s)) << player_->Log();
    EXPECT_FALSE(join.value("name_from_account", true));
    EXPECT_TRUE(join["rects"]["change"].is_null()) << join.dump();
    Click(join["rects"]["cancel"]);
    ASSERT_TRUE(WaitFor([&] { return Ui()["join"].is_null(); }, 20s));

    SignIn();
    ChooseFromSessionsMenu("create");
    json create;
    ASSERT_TRUE(WaitFor([&] { return (create = Ui()["create"]).is_object(); }, 20s)) << player_->Log();
    EXPECT_EQ(create["appear_as"]["name"], "Mira Okafor");
    EXPECT_EQ(create["appear_as"]["email_line"], "mira@studio.example \u00b7 from your studio account");
    // Editing the identity leaves the account: the line no longer claims it.
    Click(create["rects"]["change"]);
    ASSERT_TRUE(WaitFor([&] { return Ui()["create"].value("editing_identity", false); }, 20s));
    EXPECT_FALSE(Ui()["create"].value("identity_from_account", true));
    EXPECT_EQ(Ui()["create"]["appear_as"]["email_line"], "mira@studio.example");
    ExpectTheIdentityCardAndTheFooterInView();
    testsupport::KeepScreenGrab(dir_.Path(), "new_session_editing_identity");
    Click(Ui()["create"]["rects"]["change"]);  // "Done": the fields fold away and Cancel is back on the screen
    ASSERT_TRUE(WaitFor([&] { return !Ui()["create"].value("editing_identity", true); }, 20s));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    Click(Ui()["create"]["rects"]["cancel"]);
    ASSERT_TRUE(WaitFor([&] { return Ui()["create"].is_null(); }, 20s)) << Ui()["create"].dump();

    ChooseFromSessionsMenu("join");
    ASSERT_TRUE(WaitFor([&] { return (join = Ui()["join"]).is_object(); }, 20s)) << player_->Log();
    EXPECT_TRUE(join.value("name_from_account", false));
    ASSERT_TRUE(join["rects"]["change"].is_array()) << join.dump();
    EXPECT_LT(join["rects"]["name_field"][2].get<double>(), join["rects"]["change"][0].get<double>())
        << "the name field leaves room for the button beside it";
    Click(join["rects"]["change"]);
    ASSERT_TRUE(WaitFor([&] { return !Ui()["join"].value("name_from_account", true); }, 20s)) << Ui()["join"].dump();
    Click(Ui()["join"]["rects"]["change"]);  // now "Use My SSO Identity"
    ASSERT_TRUE(WaitFor([&] { return Ui()["join"].value("name_from_account", false); }, 20s)) << Ui()["join"].dump();
}

}  // namespace session_invite_end_to_end
