// The studio sign-in as a new user meets it: Sessions > Sign In with Google
// Workspace, the browser (a fake xdg-open that plays it with curl) goes
// through a local stand-in of Google's pages and lands on the player's
// loopback listener; the seat takes the account's name, and a restart finds
// it signed in again under that name. The token is never in clear on disk,
// in a log or in an answer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/fakes/fake_google_site.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/fakes/fake_oidc_site.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

class SignInEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        google_ = std::make_unique<testsupport::FakeGoogleSite>(dir_ / "google");
        ASSERT_TRUE(google_->Running());
        keyring_ = std::make_unique<testsupport::PrivateKeyring>(dir_ / "keyring");
        ASSERT_TRUE(keyring_->Running());
        // The browser: follows Google's answer to the player's redirect and keeps the page it showed.
        std::filesystem::create_directories(dir_ / "bin");
        testsupport::WriteWholeFile(dir_ / "bin" / "xdg-open",
                                    "#!/bin/sh\nexec curl -sS -L --max-redirs 2 --cacert \"$FAKE_BROWSER_CA\" \"$1\" > "
                                    "\"$FAKE_BROWSER_PAGE\" 2>&1\n");
        std::filesystem::permissions(dir_ / "bin" / "xdg-open", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(Home() / "profile" / "DovraneReview");
    }

    std::filesystem::path Home() const { return dir_ / "seat"; }
    std::filesystem::path BrowserPage() const { return dir_ / "browser-page.html"; }

    // `ca_file` replaces the Google site's CA as the one trusted.
    std::unique_ptr<PlayerProcess> Start(const std::string& ca_file = "") {
        port_ = testsupport::PickFreeLoopbackPort();
        std::vector<std::string> environment = google_->Environment();
        if (!ca_file.empty())
            for (std::string& entry : environment)
                if (entry.rfind("SSL_CERT_FILE=", 0) == 0) entry = "SSL_CERT_FILE=" + ca_file;
        environment.push_back(keyring_->BusVariable());
        environment.push_back("PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH"));
        environment.push_back("FAKE_BROWSER_CA=" + google_->CaFile());
        environment.push_back("FAKE_BROWSER_PAGE=" + BrowserPage().string());
        environment.push_back("DOVRANE_SSO_LISTENER_PORT=" + std::to_string(testsupport::PickFreeLoopbackPort()));
        auto player = std::make_unique<PlayerProcess>(
            Home(), std::vector<std::string>{"--ipc-port", std::to_string(port_)}, environment);
        EXPECT_TRUE(player->Connect(port_, 60s)) << player->Log();
        return player;
    }

    void Quit(PlayerProcess& player) {
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    // Every file under the seat's home (profile, logs, history) as one text.
    std::string EverythingOnDisk() const {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Home()))
            if (entry.is_regular_file()) all += testsupport::ReadWholeFile(entry.path());
        return all;
    }

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::FakeGoogleSite> google_;
    std::unique_ptr<testsupport::PrivateKeyring> keyring_;
    uint16_t port_ = 0;
};

json Identity(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["identity"]; }
json SessionUi(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["session_ui"]; }
json BarNode(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["session_bar_node"]; }

// Clicks the rectangle `read` finds in a status answer once it holds still:
// the sign-in window and the menus are placed over their first frames.
void ClickBox(PlayerProcess& player, const std::function<json(json& status)>& read) {
    const json rect = testsupport::SettledRect(player, read);
    ASSERT_TRUE(testsupport::ScriptedClickRect(player, rect)) << rect.dump();
}

// A rectangle of the sign-in window's "rects" ...
std::function<json(json&)> SignInRect(const std::string& name) {
    return [name](json& status) { return status["session_ui"]["sign_in"]["rects"][name]; };
}

// ... and of its enterprise part's.
std::function<json(json&)> EnterpriseRect(const std::string& name) {
    return [name](json& status) { return status["session_ui"]["sign_in"]["enterprise"]["rects"][name]; };
}

std::function<json(json&)> BarRect(const std::string& menu_item) {
    return [menu_item](json& status) {
        json& bar = status["session_bar_node"];
        return menu_item.empty() ? bar["sessions_button"] : bar["menu"][menu_item];
    };
}

void OpenSignIn(PlayerProcess& player) {
    ASSERT_TRUE(WaitFor([&] { return BarNode(player)["sessions_button"].is_array(); }, 30s));
    // A click the loaded machine lost is made again, only while the menu is
    // still shut: a click on the open menu's button would close it.
    const auto open = [&] { return BarNode(player)["menu"]["sign_in"].is_array(); };
    ASSERT_TRUE(WaitFor(
        [&] {
            if (open()) return true;
            if (!testsupport::ScriptedClickSettled(player, BarRect(""))) return false;
            return testsupport::HoldsWithinFrames(player, testsupport::kFramesToShowAnInput, open);
        },
        60s));
    ClickBox(player, BarRect("sign_in"));
    ASSERT_TRUE(WaitFor([&] { return SessionUi(player)["sign_in"].is_object(); }, 20s)) << player.Log();
}

// A press of the real pointer at the centre of a window-relative status
// rectangle [x1, y1, x2, y2], so the keys typed next go to the window.
void PressOnWindow(PlayerProcess& player, const json& rect) {
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window && rect.is_array()) << rect.dump();
    testsupport::HoverAndClick(player,
                               window->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                               window->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2));
}

json Enterprise(PlayerProcess& player) { return SessionUi(player)["sign_in"]["enterprise"]; }

// Types into the field until `landed` reads it in the window's report. On a
// loaded machine the press can fall into a frame that never gave the field
// the keyboard, and then no key reached it: the field is pressed and the
// text typed again, once the player's frames since the typing show it lost
// (a field still taking slow keys would get the text twice).
void TypeInto(PlayerProcess& player, const std::string& field, const std::string& text,
              const std::function<bool()>& landed) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        PressOnWindow(player, testsupport::SettledRect(player, EnterpriseRect(field)));
        ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "40", "--", text}), 0);
        if (testsupport::HoldsWithinFrames(player, testsupport::kFramesToShowAnInput, landed)) return;
    }
    FAIL() << "the field never took what was typed: " << Enterprise(player).dump();
}

std::function<bool()> PasswordTyped(PlayerProcess& player) {
    return [&player] { return Enterprise(player).value("password_typed", false); };
}

std::function<bool()> CodeLength(PlayerProcess& player, size_t length) {
    return [&player, length] { return Enterprise(player).value("code_length", size_t{0}) == length; };
}

// Keeps a grab of the screen when DOVRANE_KEEP_SCREENS names a folder.
void KeepScreen(const std::filesystem::path& work, const std::string& name) {
    const char* keep = std::getenv("DOVRANE_KEEP_SCREENS");
    testsupport::Rgb8Picture screen;
    if (keep != nullptr && testsupport::GrabScreen(work, screen))
        testsupport::RunProgram(
            {"oiiotool", (work / "screen.ppm").string(), "-o", std::string(keep) + "/" + name + ".png"});
}

// A name typed in the preferences names the seat without any sign-in.
TEST_F(SignInEndToEnd, ATypedNameNamesTheSeatWithoutASignIn) {
    testsupport::WriteWholeFile(Home() / "profile" / "DovraneReview" / "session_config.json",
                                json{{"user_name", "  Ana Reviewer "}, {"user_email", "ana@studio.example"}}.dump());
    auto player = Start();
    json identity;
    ASSERT_TRUE(WaitFor([&] { return (identity = Identity(*player)).value("name", "") != ""; }, 30s))
        << identity.dump();
    EXPECT_EQ(identity["name"], "Ana Reviewer");
    EXPECT_EQ(identity["initials"], "AR");
    EXPECT_EQ(identity["email"], "ana@studio.example");
    EXPECT_FALSE(identity.value("signed_in", true));
    // The fields it was typed in are placed while Preferences shows them, the e-mail under the name.
    EXPECT_TRUE(identity["name_field"].is_null()) << identity.dump();
    ASSERT_TRUE(testsupport::ChooseMenuBarPath(*player, {"Edit", "Preferences..."}));
    ASSERT_TRUE(WaitFor([&] { return (identity = Identity(*player))["email_field"].is_array(); }, 30s))
        << identity.dump();
    ASSERT_TRUE(identity["name_field"].is_array()) << identity.dump();
    EXPECT_LT(identity["name_field"][3].get<double>(), identity["email_field"][1].get<double>()) << identity.dump();
    Quit(*player);
}

// A studio's Keycloak with a second factor: the user name and password, then
// the code from the authenticator app; the seat takes the account's name only
// once the server's ID token passed its checks, and neither the password nor
// the token is left anywhere.
TEST_F(SignInEndToEnd, AnEnterpriseUserSignsInWithTheirCodeAndTheSeatTakesTheAccountName) {
    testsupport::FakeOidcSite oidc(dir_ / "oidc");
    ASSERT_TRUE(oidc.Running());
    testsupport::WriteWholeFile(
        Home() / "profile" / "DovraneReview" / "session_config.json",
        json{{"enterprise_sso_issuer", oidc.Issuer()}, {"enterprise_sso_client_id", testsupport::kFakeOidcClientId}}
            .dump());
    auto player = Start(oidc.CaFile());
    ASSERT_TRUE(WaitFor([&] { return Identity(*player).is_object(); }, 30s));
    OpenSignIn(*player);
    ClickBox(*player, SignInRect("provider_enterprise"));
    json part;
    ASSERT_TRUE(WaitFor([&] { return (part = Enterprise(*player))["rects"]["user"].is_array(); }, 20s));
    EXPECT_TRUE(part.value("server_named", false));
    ClickBox(*player, EnterpriseRect("keycloak"));
    ASSERT_TRUE(WaitFor([&] { return Enterprise(*player)["server"] == "Keycloak"; }, 20s));

    // A wrong password is refused and the field is emptied.
    TypeInto(*player, "user", "elodie@studio.example",
             [&] { return Enterprise(*player).value("user", "") == "elodie@studio.example"; });
    TypeInto(*player, "password", "not it", PasswordTyped(*player));
    ClickBox(*player, EnterpriseRect("start"));
    ASSERT_TRUE(
        WaitFor([&] { return Enterprise(*player)["message"] == "The user name or password was not accepted."; }, 30s))
        << Enterprise(*player).dump() << player->Log();
    EXPECT_FALSE(Enterprise(*player)["password_typed"].get<bool>()) << "wiped after the attempt";
    EXPECT_FALSE(Identity(*player).value("signed_in", true));

    TypeInto(*player, "password", "battery staple", PasswordTyped(*player));
    KeepScreen(dir_.Path(), "sign_in_enterprise");
    ClickBox(*player, EnterpriseRect("start"));
    ASSERT_TRUE(WaitFor([&] { return Enterprise(*player)["step"] == "second_factor"; }, 30s))
        << Enterprise(*player).dump() << player->Log();
    ASSERT_TRUE(WaitFor([&] { return Enterprise(*player)["rects"]["code"].is_array(); }, 20s));
    part = Enterprise(*player);
    EXPECT_FALSE(part["password_typed"].get<bool>());

    // Five digits do nothing; the sixth lets the code go.
    const std::string code = oidc.CurrentCode();
    ASSERT_EQ(code.size(), 6u);
    TypeInto(*player, "code", code.substr(0, 5), CodeLength(*player, 5));
    ClickBox(*player, EnterpriseRect("verify"));
    testsupport::WaitForDrawnFrames(*player, 4);
    EXPECT_EQ(Enterprise(*player)["step"], "second_factor");
    EXPECT_EQ(Enterprise(*player)["code_length"], 5);
    KeepScreen(dir_.Path(), "sign_in_enterprise_code");
    TypeInto(*player, "code", code.substr(5), CodeLength(*player, 6));
    ClickBox(*player, EnterpriseRect("verify"));
    ASSERT_TRUE(WaitFor([&] { return Identity(*player).value("signed_in", false); }, 30s))
        << SessionUi(*player).dump() << player->Log();
    json identity = Identity(*player);
    EXPECT_EQ(identity["name"], "Elodie");
    EXPECT_EQ(identity["email"], "elodie@studio.example");
    EXPECT_EQ(identity["identity_label"], "Enterprise SSO");
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*player)["sign_in"].is_null(); }, 20s)) << "the welcome closes itself";

    const json tokens = oidc.Tokens();
    ASSERT_EQ(tokens.size(), 1u);
    const std::string token = tokens[0].get<std::string>();
    const std::optional<testsupport::ReceivedLine> answer = player->AskLine({{"cmd", "status"}}, 20s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text.find(token), std::string::npos) << "in an answer";
    const std::filesystem::path history = Home() / "profile" / "DovraneReview" / "sso_history.txt";
    ASSERT_TRUE(WaitFor([&] { return testsupport::ReadWholeFile(history).rfind("1\nENC:", 0) == 0; }, 20s));
    Quit(*player);
    const std::string disk = EverythingOnDisk();
    EXPECT_EQ(disk.find(token), std::string::npos) << "on disk or in a log";
    EXPECT_EQ(disk.find("battery staple"), std::string::npos);
    EXPECT_NE(disk.find("[SSO] signed in with Enterprise SSO (Keycloak)"), std::string::npos);

    // The restart finds the seat signed in under the account's name.
    player = Start(oidc.CaFile());
    ASSERT_TRUE(WaitFor([&] { return Identity(*player).value("signed_in", false); }, 30s)) << Identity(*player).dump();
    EXPECT_EQ(Identity(*player)["name"], "Elodie");
    Quit(*player);
}

TEST_F(SignInEndToEnd, ANewUserSignsInWithGoogleWorkspaceAndIsThatNameAfterARestart) {
    auto player = Start();
    json identity;
    // A new user who typed no name goes by the system's.
    ASSERT_TRUE(WaitFor([&] { return !(identity = Identity(*player)).value("name", "").empty(); }, 30s))
        << identity.dump();
    const char* system_user = std::getenv("USER");
    if (system_user != nullptr && *system_user != '\0') EXPECT_EQ(identity.value("name", ""), system_user);
    EXPECT_FALSE(identity.value("signed_in", true));

    // A cancel in the browser comes back as such, and the sign-in can be tried again.
    google_->DenyNext();
    OpenSignIn(*player);
    json modal = SessionUi(*player)["sign_in"];
    EXPECT_TRUE(modal.value("client_id_typed", false)) << "the studio's client ID comes from its setting";
    // With no enterprise server set, its button cannot act and the window says why.
    ClickBox(*player, SignInRect("provider_enterprise"));
    ASSERT_TRUE(WaitFor([&] { return Enterprise(*player)["rects"]["start"].is_array(); }, 20s));
    EXPECT_FALSE(Enterprise(*player).value("server_named", true));
    ClickBox(*player, EnterpriseRect("start"));
    testsupport::WaitForDrawnFrames(*player, 3);
    EXPECT_EQ(Enterprise(*player)["step"], "ready") << "nothing was asked of any server";
    ClickBox(*player, SignInRect("provider_google"));
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*player)["sign_in"].value("provider", "") == "google"; }, 20s));
    ASSERT_TRUE(WaitFor([&] { return (modal = SessionUi(*player)["sign_in"])["rects"]["start"].is_array(); }, 20s));
    ClickBox(*player, SignInRect("start"));
    ASSERT_TRUE(WaitFor(
        [&] { return SessionUi(*player)["sign_in"].value("message", "") == "Sign-in canceled in the browser."; }, 30s))
        << SessionUi(*player).dump() << player->Log();
    EXPECT_NE(testsupport::ReadWholeFile(BrowserPage()).find("Sign-in canceled"), std::string::npos);

    ClickBox(*player, SignInRect("start"));
    ASSERT_TRUE(WaitFor([&] { return Identity(*player).value("signed_in", false); }, 30s))
        << SessionUi(*player).dump() << player->Log();
    identity = Identity(*player);
    EXPECT_EQ(identity["name"], "Mira Okafor");
    EXPECT_EQ(identity["email"], "mira@studio.example");
    EXPECT_EQ(identity["initials"], "MO");  // the first letters of its two words
    EXPECT_EQ(identity["identity_label"], "Google Workspace");
    EXPECT_EQ(identity["contacts"], 2);
    EXPECT_NE(testsupport::ReadWholeFile(BrowserPage()).find("Authentication Successful!"), std::string::npos);
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*player)["sign_in"].is_null(); }, 20s)) << "the modal closes";

    const std::filesystem::path history = Home() / "profile" / "DovraneReview" / "sso_history.txt";
    ASSERT_TRUE(WaitFor([&] { return testsupport::ReadWholeFile(history).rfind("1\nENC:", 0) == 0; }, 20s));
    struct stat facts {};
    ASSERT_EQ(::stat(history.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
    Quit(*player);

    // The restart reads the sign-in back (its token opens the contacts again).
    player = Start();
    ASSERT_TRUE(WaitFor([&] { return Identity(*player).value("contacts", 0) == 2; }, 30s)) << Identity(*player).dump();
    identity = Identity(*player);
    EXPECT_EQ(identity["name"], "Mira Okafor");
    EXPECT_TRUE(identity.value("signed_in", false));
    // The new-session dialog shows the seat under the account's name.
    ClickBox(*player, BarRect(""));
    ClickBox(*player, BarRect("create"));
    json create;
    ASSERT_TRUE(WaitFor([&] { return (create = SessionUi(*player)["create"]).is_object(); }, 20s));
    EXPECT_EQ(create["appear_as"]["name"], "Mira Okafor");
    EXPECT_EQ(create["appear_as"]["email_line"], "mira@studio.example \u00b7 from your studio account");
    const json tokens = google_->Tokens();
    ASSERT_EQ(tokens.size(), 1u);
    const std::string token = tokens[0].get<std::string>();
    const std::optional<testsupport::ReceivedLine> answer = player->AskLine({{"cmd", "status"}}, 20s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text.find(token), std::string::npos) << "in an answer";

    // Signing out forgets the account and its token; the e-mail stays as the last one signed in.
    ClickBox(*player, [](json& status) { return status["session_ui"]["create"]["rects"]["cancel"]; });
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*player)["create"].is_null(); }, 20s));
    OpenSignIn(*player);
    ClickBox(*player, SignInRect("sign_out"));
    ASSERT_TRUE(WaitFor([&] { return !Identity(*player).value("signed_in", true); }, 20s));
    EXPECT_EQ(Identity(*player)["contacts"], 0);
    EXPECT_EQ(Identity(*player)["name"], "") << "back to no name: nothing was typed";
    ASSERT_TRUE(WaitFor([&] { return testsupport::ReadWholeFile(history).rfind("0\nENC:", 0) == 0; }, 20s));
    Quit(*player);
    const std::string disk = EverythingOnDisk();
    EXPECT_EQ(disk.find(token), std::string::npos) << "on disk or in a log";
    EXPECT_NE(disk.find("[SSO] signed in with Google Workspace"), std::string::npos);
    const json requests = google_->Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), json("GET /v1/people/me/connections")), 2);
}

// A tracker password lives in the keyring, and Forget takes it away with the site.
TEST_F(SignInEndToEnd, ForgettingATrackerSiteRemovesItsPasswordFromTheKeyring) {
    const std::string target = "DovraneReview/tracker/127.0.0.1:9";
    ASSERT_TRUE(keyring_->Seed(target, "alice@example.com", "kitsu-password"));
    testsupport::WriteWholeFile(Home() / "profile" / "DovraneReview" / "trackers.json",
                                json{{"sites",
                                      {{{"id", "studio"},
                                        {"kind", "kitsu"},
                                        {"base_url", "https://127.0.0.1:9"},
                                        {"user", "alice@example.com"}}}}}
                                    .dump(2));
    const std::string lookup =
        "env " + keyring_->BusVariable() + " secret-tool lookup target '" + target + "' user alice@example.com";
    auto player = Start();
    json sites;
    ASSERT_TRUE(WaitFor(
        [&] {
            sites = AskOk(*player, {{"cmd", "tracker-sites"}})["sites"];
            return sites.is_array() && sites.size() == 1 && sites[0]["has_secret"] == true;
        },
        30s))
        << sites.dump();
    AskOk(*player, {{"cmd", "tracker-disconnect"}, {"site", "studio"}, {"forget", true}});
    ASSERT_TRUE(WaitFor([&] { return testsupport::ShellOutput(lookup).empty(); }, 30s)) << "still in the keyring";
    EXPECT_EQ(AskOk(*player, {{"cmd", "tracker-sites"}})["sites"].size(), 0u);
    Quit(*player);
    EXPECT_EQ(EverythingOnDisk().find("kitsu-password"), std::string::npos);
}

}  // namespace
