/*
 * Runs the password and one-time-code sign-in to an enterprise identity server from inside an
 * ImGui modal. The draw functions fill one form that lives for the whole run; a button press
 * copies its values to a worker thread, which makes the request and leaves the numbered answer in
 * a mutex-guarded slot. PumpEnterpriseSignIn takes that answer on the main thread, then adopts the
 * sign-in, moves to the code step or sets the error text. The form belongs to the main thread
 * alone, and the password, code and token are wiped from it once a request has its copies.
 */
#include "app/session/window/session_sign_in_enterprise.h"

#include <openssl/crypto.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_state.h"
#include "app/session/window/session_sign_in.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"
#include "net/enterprise_sign_in.h"
#include "platform/main_thread.h"
#include "platform/threads.h"
#include "settings/preference_store.h"
#include "settings/user_identity.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

using nlohmann::json;
using session_ui::LastItemRect;
using session_ui::Px;
using session_ui::Rect;
using session_ui::RectJson;
using Outcome = EnterpriseSignInResult::Outcome;

constexpr std::size_t kEnterpriseCodeLength = 6;
// Indexed by the radio values of DrawEnterprisePart, so the order here must match the 0 and 1
// given there.
constexpr const char* kEnterpriseServerWords[] = {"Authentik", "Keycloak"};

// Ready goes to Working when a request leaves; its answer leads back to Ready or on to
// SecondFactor. From there a full code starts Working again, and cancelling returns to Ready.
enum class EnterpriseStep { Ready, Working, SecondFactor };

struct EnterpriseUi {
    int server = 0;  // 0 Authentik, 1 Keycloak
    char user[128] = {};
    char password[128] = {};
    // Room for seven characters and the terminator, one more than a full code, so an overlong
    // entry can be seen as such and is refused by the length check.
    char code[8] = {};
    EnterpriseStep step = EnterpriseStep::Ready;
    // Server and user as they were when the password request left. Both inputs stay editable while
    // it runs, so the result must be named from these and not from the live fields.
    int server_of_attempt = 0;
    std::string user_of_attempt;
    std::string mfa_token;
    std::string message;
    // Number of the newest request. The code step counts as a request of its own: if the password
    // left as 1, the code leaves as 2, and an answer tagged 1 no longer matches.
    int attempt = 0;
    int drawn_frame = -100;  // the rectangles below are of this interface frame
    Rect authentik, keycloak, user_field, password_field, start, code_field, verify, cancel;
};

EnterpriseUi& EnterpriseForm() {
    static EnterpriseUi ui;
    DOVRANE_MAIN_THREAD_STATIC(ui);
    return ui;
}

// What the sign-in thread hands over, tagged with its attempt. Never
// destroyed: a detached thread may finish after the loop has ended.
struct EnterpriseHandover {
    std::mutex mutex;
    std::optional<std::pair<int, EnterpriseSignInResult>> finished;
};

// Reached from the sign-in thread as well as the main thread, unlike the form; the language makes
// the first call's initialisation thread-safe, and the mutex guards the contents after that.
EnterpriseHandover& EnterpriseHanded() {
    static EnterpriseHandover* const handover = new EnterpriseHandover;
    return *handover;
}

template <std::size_t N>
void WipeSecret(char (&buffer)[N]) {
    // A plain memset on a buffer that is not read again may be optimised away; OPENSSL_cleanse is
    // not. N is the whole array, so the field is also left as an empty string.
    OPENSSL_cleanse(buffer, N);
}

void WipeSecret(std::string& text) {
    // The bytes must be overwritten before clear(), which sets the size to zero and would leave
    // nothing for the wipe to cover.
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

EnterpriseServer ServerOfSettings() {
    return {Preferences().enterprise_sso_issuer, Preferences().enterprise_sso_client_id};
}

// The password and the code live in the thread's copies only while their
// request runs; the form buffers are wiped as the request leaves.
void RunAttempt(EnterpriseUi& ui, std::string first, std::string second, bool code_step) {
    ui.step = EnterpriseStep::Working;
    ui.message.clear();
    // The captures are evaluated here, on the main thread, so the worker reads neither the form
    // nor the preferences. The lambda is mutable because it wipes its own copies of the secrets.
    StartOwnedThread("qj-sso-enterprise", [attempt = ++ui.attempt, server = ServerOfSettings(),
                                           first = std::move(first), second = std::move(second), code_step]() mutable {
        // The two strings change meaning with the step: token and code for the second factor, user
        // name and password otherwise.
        EnterpriseSignInResult result =
            code_step ? FinishWithSecondFactor(server, first, second) : SignInWithPassword(server, first, second);
        WipeSecret(first);
        WipeSecret(second);
        {
            std::lock_guard lock(EnterpriseHanded().mutex);
            EnterpriseHanded().finished = std::make_pair(attempt, std::move(result));
        }
        // Woken only after the answer is stored and the lock released, so the frame that follows
        // finds it waiting.
        RequestMainLoopWake(WakeReason::Session);
    });
}

void StartPasswordAttempt(EnterpriseUi& ui) {
    ui.user_of_attempt = TrimIdentityField(ui.user);
    ui.server_of_attempt = ui.server;
    RunAttempt(ui, ui.user_of_attempt, std::string(ui.password), false);
    // Wiped only after RunAttempt has been given its copy. A failed attempt therefore needs the
    // password typed again.
    WipeSecret(ui.password);
}

void StartCodeAttempt(EnterpriseUi& ui) {
    // A code of any other length sends nothing: with five digits the button leaves the step, the
    // typed digits and the token as they were.
    if (std::strlen(ui.code) != kEnterpriseCodeLength) return;
    RunAttempt(ui, ui.mfa_token, std::string(ui.code), true);
    WipeSecret(ui.code);
    // The token is spent with this one request. If the code is refused, the form is back at Ready
    // with no token, and the user starts again from the password.
    WipeSecret(ui.mfa_token);
}

void ApplyResult(SessionState& session, EnterpriseUi& ui, EnterpriseSignInResult& result) {
    // Set first so that both failure and success end at Ready; only a request for a second factor
    // overrides it.
    ui.step = EnterpriseStep::Ready;
    if (result.outcome == Outcome::SecondFactor) {
        ui.step = EnterpriseStep::SecondFactor;
        ui.mfa_token = std::move(result.mfa_token);
        return;
    }
    if (result.outcome == Outcome::Failed) {
        ui.message = result.message;
        WriteErrorLog("[SSO] enterprise sign-in failed: " + result.message);
        return;
    }
    // Starts from a copy of the current sign-in, so fields not assigned below keep their present
    // values.
    SsoSession sign_in = sso_ui::CurrentSignIn();
    sign_in.signed_in = true;
    sign_in.email = ui.user_of_attempt;
    sign_in.display_name = EnterpriseAccountName(ui.user_of_attempt);
    // The chosen server only names the provider here and in the log; the issuer and client id of
    // the request come from the settings, whichever button is selected.
    sign_in.provider = kEnterpriseServerWords[ui.server_of_attempt];
    sign_in.identity_label = kEnterpriseIdentityLabel;
    sign_in.access_token = std::move(result.access_token);
    WipeSecret(result.access_token);
    sso_ui::AdoptSignIn(session, std::move(sign_in), {});
    WriteInfoLog(std::string("[SSO] signed in with Enterprise SSO (") + kEnterpriseServerWords[ui.server_of_attempt] +
                 ")");
}

void EnterpriseColouredLine(int slot, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeStyleColorU32(slot, 1.0f));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

void DrawCredentials(EnterpriseUi& ui) {
    ImGui::TextUnformatted("Enter Credentials:");
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##sso_enterprise_user", "E-mail / Username", ui.user, sizeof ui.user);
    ui.user_field = LastItemRect();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##sso_enterprise_password", "Password", ui.password, sizeof ui.password,
                             ImGuiInputTextFlags_Password);
    ui.password_field = LastItemRect();
    ImGui::Separator();
    // Advice only: the address is checked on every draw, but a match does not disable the sign-in
    // button.
    if (IsPublicGoogleMailAddress(TrimIdentityField(ui.user))) {
        EnterpriseColouredLine(47, "Warning: Google Workspace / Gmail account detected.");
        EnterpriseColouredLine(47, "Please use the 'Google Workspace' provider option above");
        EnterpriseColouredLine(47, "for a real Google connection.");
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeStyleColorU32(kThemeSecondaryText, 1.0f));
    ImGui::TextWrapped("Google Workspace account (company domain): use the 'Google Workspace' option above.");
    ImGui::PopStyleColor();
}

}  // namespace

namespace sso_ui {

void PumpEnterpriseSignIn(SessionState& session) {
    std::optional<std::pair<int, EnterpriseSignInResult>> finished;
    {
        std::lock_guard lock(EnterpriseHanded().mutex);
        // The swap empties the slot, so an answer is handled once, and the lock is released before
        // the result is applied.
        finished.swap(EnterpriseHanded().finished);
    }
    EnterpriseUi& ui = EnterpriseForm();
    // An answer to an attempt given up meanwhile is dropped.
    if (finished && finished->first == ui.attempt && ui.step == EnterpriseStep::Working)
        ApplyResult(session, ui, finished->second);
    if (!finished) return;
    // Reached for dropped answers too, whose tokens nobody has taken over; for an applied one this
    // clears whatever the moves left behind.
    WipeSecret(finished->second.access_token);
    WipeSecret(finished->second.mfa_token);
}

void DrawEnterprisePart(float s) {
    EnterpriseUi& ui = EnterpriseForm();
    // Cleared before drawing because some parts may not appear this frame: the start button is
    // absent while a request runs, and the code controls belong to the other step. Otherwise the
    // report would show old positions.
    ui.authentik = ui.keycloak = ui.user_field = ui.password_field = ui.start = Rect{};
    ui.code_field = ui.verify = ui.cancel = Rect{};
    ui.drawn_frame = ImGui::GetFrameCount();
    if (ui.user[0] == '\0' && !CurrentSignIn().email.empty()) {
        const std::string& last = CurrentSignIn().email;
        std::memcpy(ui.user, last.data(), std::min(last.size(), sizeof ui.user - 1));
    }
    ImGui::TextUnformatted("Choose SSO Identity Server:");
    ImGui::RadioButton("Authentik", &ui.server, 0);
    ui.authentik = LastItemRect();
    ImGui::SameLine();
    ImGui::RadioButton("Keycloak", &ui.server, 1);
    ui.keycloak = LastItemRect();
    ImGui::TextUnformatted("Choose Identity Provider (IdP):");
    ImGui::TextDisabled("Enterprise Identity Provider");
    ImGui::Separator();
    DrawCredentials(ui);
    const EnterpriseServer server = ServerOfSettings();
    if (ui.step == EnterpriseStep::Working) {
        ImGui::TextUnformatted("Signing in with the identity server...");
    } else {
        // Uses the same trimming as the attempt itself, so a name that trims to nothing cannot be
        // sent.
        const bool ready = server.Named() && !TrimIdentityField(ui.user).empty() && ui.password[0] != '\0';
        if (PrimaryButton("Sign In with SSO", ImVec2(Px(180, s), Px(30, s)), ready)) StartPasswordAttempt(ui);
        ui.start = LastItemRect();
        // The button says why it cannot act on its own line below.
        if (!server.Named()) {
            ImGui::PushStyleColor(ImGuiCol_Text, ThemeStyleColorU32(kThemeRed, 1.0f));
            ImGui::TextWrapped(
                "No enterprise server is set: name \"enterprise_sso_issuer\" and "
                "\"enterprise_sso_client_id\" in session_config.json.");
            ImGui::PopStyleColor();
        }
    }
    if (!ui.message.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ThemeStyleColorU32(kThemeRed, 1.0f));
        ImGui::TextWrapped("%s", ui.message.c_str());
        ImGui::PopStyleColor();
    }
}

bool EnterpriseSignInBusy() { return EnterpriseForm().step != EnterpriseStep::Ready; }
bool EnterpriseWantsCode() { return EnterpriseForm().step == EnterpriseStep::SecondFactor; }

void DrawEnterpriseCodeStep(float s) {
    EnterpriseUi& ui = EnterpriseForm();
    ui.authentik = ui.keycloak = ui.user_field = ui.password_field = ui.start = Rect{};
    ui.code_field = ui.verify = ui.cancel = Rect{};
    ui.drawn_frame = ImGui::GetFrameCount();
    EnterpriseColouredLine(kThemeOrange, "MFA Verification Required!");
    ImGui::TextWrapped(
        "Your enterprise account requires Multi-Factor Authentication.\n"
        "Please enter the 6-digit verification code from your Authenticator app.");
    ImGui::Separator();
    ImGui::SetNextItemWidth(Px(180, s));
    ImGui::InputTextWithHint("##sso_mfa_code", "MFA Code", ui.code, sizeof ui.code, ImGuiInputTextFlags_CharsDecimal);
    ui.code_field = LastItemRect();
    if (PrimaryButton("Verify Code & Finish", ImVec2(Px(180, s), Px(30, s)))) StartCodeAttempt(ui);
    ui.verify = LastItemRect();
    ImGui::SameLine();
    if (OutlineButton("Cancel##sso_mfa", ImVec2(Px(80, s), Px(30, s)))) {
        CancelEnterpriseSignIn();
        CloseSignInModal();
    }
    ui.cancel = LastItemRect();
}

void CancelEnterpriseSignIn() {
    EnterpriseUi& ui = EnterpriseForm();
    // A request already running keeps its Working step, so its answer still passes the check in
    // PumpEnterpriseSignIn and brings the form back from Working.
    if (ui.step == EnterpriseStep::SecondFactor) ui.step = EnterpriseStep::Ready;
    WipeSecret(ui.code);
    WipeSecret(ui.mfa_token);
    WipeSecret(ui.password);
}

json EnterpriseStateJson() {
    // The form has no validity flag of its own, hence the constant true; the frame of the last
    // draw alone decides.
    const EnterpriseUi& ui = EnterpriseForm();
    // Rectangles of a part not drawn lately (the other provider chosen) are none.
    const bool drawn = session_ui::DrawnRecently(true, ui.drawn_frame);
    const auto rect = [drawn](const Rect& r) { return drawn ? RectJson(r) : json(nullptr); };
    const char* step = ui.step == EnterpriseStep::Working        ? "signing_in"
                       : ui.step == EnterpriseStep::SecondFactor ? "second_factor"
                                                                 : "ready";
    // Secrets are reported only by their presence or length: whether a password is typed and how
    // many code characters there are. The token is left out altogether, while the user name
    // appears as typed.
    return {{"step", step},
            {"server", kEnterpriseServerWords[ui.server]},
            {"server_named", ServerOfSettings().Named()},
            {"message", ui.message},
            {"user", ui.user},
            {"password_typed", ui.password[0] != '\0'},
            {"code_length", std::strlen(ui.code)},
            {"rects",
             {{"authentik", rect(ui.authentik)},
              {"keycloak", rect(ui.keycloak)},
              {"user", rect(ui.user_field)},
              {"password", rect(ui.password_field)},
              {"start", rect(ui.start)},
              {"code", rect(ui.code_field)},
              {"verify", rect(ui.verify)},
              {"cancel", rect(ui.cancel)}}}};
}

}  // namespace sso_ui
