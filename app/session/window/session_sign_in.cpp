/*
 * Runs the single sign-on: a modal drawn on the main thread, a pump that applies results, and
 * worker threads for the keyring, browser and network work. The workers get copies and never touch
 * the form; results go into one locked handover, and PumpSignIn takes them out. A Google sign-in
 * goes from BeginSignIn through the loopback listener and the code exchange to AdoptSignIn, which
 * stores the account, writes the history and names the local seat. PumpSignIn must keep being
 * called while the modal is closed, because the profile load and a running exchange still deliver
 * then.
 */
#include "app/session/window/session_sign_in.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "foundation/debug_log.h"
#include "foundation/interface_helpers.h"
#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"
#include "foundation/profile_folder.h"
#include "foundation/text.h"
#include "net/credential_store.h"
#include "net/sso_loopback_listener.h"
#include "net/sso_protection.h"
#include "platform/desktop.h"
#include "platform/local_addresses.h"
#include "platform/main_thread.h"
#include "platform/threads.h"
#include "platform/user_name.h"
#include "settings/interface_state_identity_apply.h"
#include "settings/interface_state_store.h"
#include "settings/user_identity.h"
#include "ui/toolkit/themed_buttons.h"
#include "app/session/session_people.h"
#include "app/session/window/session_sign_in_enterprise.h"
#include "ui/theme_colour_lookup.h"
#include "session/session_participants.h"

namespace {

using nlohmann::json;
using session_ui::LastItemRect;
using session_ui::Px;
using session_ui::Rect;
using session_ui::RectJson;

// Serves as the popup's ID as well: OpenPopup and BeginPopupModal must be given the same string,
// or the modal never opens.
constexpr const char* kSignInModal = "Sign In with SSO";

// What the sign-in threads hand to the main thread. Never destroyed: a
// detached thread may finish after the loop has ended.
struct Handover {
    // Guards every field below. A thread fills an optional and PumpSignIn swaps it out, so each
    // result is applied once; a second result that arrives before the pump replaces the first.
    std::mutex mutex;
    std::optional<SsoSession> loaded;
    std::optional<std::vector<SsoContact>> contacts;
    std::optional<GoogleSignInResult> finished;
    // The browser's start, tagged with the sign-in it belongs to.
    std::optional<std::pair<int, DesktopLaunch>> browser;
    std::optional<std::string> ipv4_address;
};

// Whichever thread calls first builds the object; C++ makes the initialisation of a local static
// safe across threads.
Handover& Handed() {
    static Handover* const handover = new Handover;
    return *handover;
}

// Choose is also the resting state after a failure or a cancel. WaitingForBrowser means the
// listener is running; Exchanging means the code was taken and a thread is trading it in, which
// nothing here can call back.
enum class SsoSignInState { Choose, WaitingForBrowser, Exchanging };

// Main thread state that outlives the modal, so the account and the typed fields are still there
// when it opens again.
struct SsoSignInForm {
    bool profile_load_started = false;
    // Stays filled after a sign-out, with signed_in false and the last email kept. Test signed_in,
    // not the email, to learn whether there is an account.
    SsoSession sign_in;
    std::vector<SsoContact> contacts;
    // Taken up by the next DrawSignInModal, since ImGui wants a popup opened in the same ID scope
    // that begins it.
    bool request_open = false;
    SsoSignInState phase = SsoSignInState::Choose;
    // ImGui edits these buffers in place; each holds 255 bytes and the terminator.
    char client_id[256] = {};
    char client_secret[256] = {};
    // The verifier and redirect are made in BeginSignIn and must survive until the exchange, which
    // has to present the same pair.
    std::string verifier, redirect_uri, message;
    bool open = false;
    int provider = 0;  // 0 Google Workspace, 1 enterprise
    // When the last sign-in finished (the interface clock), -1 when no
    // welcome is due: the modal greets the account, then closes itself.
    double welcome_since = -1.0;
    bool close_requested = false;
    // Counts browser launches, so that a late answer from an earlier one can be told apart.
    int browser_launch = 0;
    int frame = -100;
    // Emptied before each draw, so an item that was not drawn this time has an empty rectangle.
    Rect start, cancel, close, sign_out, provider_google, provider_enterprise;
};

// The resolved display name, for readers off the main thread.
struct NameCopy {
    // Held both for the main thread's writes and for the copy made by the reader set in
    // InstallIdentityHooks.
    std::mutex mutex;
    std::string name;
};

NameCopy& PublishedName() {
    static NameCopy* const copy = new NameCopy;
    DOVRANE_MAIN_THREAD_STATIC(copy);
    return *copy;
}

SsoSignInForm& Ui() {
    static SsoSignInForm ui;
    DOVRANE_MAIN_THREAD_STATIC(ui);
    return ui;
}

// Cuts the text to fit and always terminates it: 300 bytes become the first 255, with the zero at
// index 255.
void CopyField(char (&field)[256], const std::string& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), sizeof field - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// DOVRANE_SSO_LISTENER_PORT moves the redirect's port (a test's, or a studio
// whose client names another); 8080 otherwise.
uint16_t ListenerPort() {
    const char* text = std::getenv("DOVRANE_SSO_LISTENER_PORT");
    if (text == nullptr || *text == '\0') return kSsoListenerPort;
    // strtol gives 0 for text without a leading number, so "abc" falls back to the default just as
    // "70000" does, while "9000" is used.
    const long port = std::strtol(text, nullptr, 10);
    return port > 0 && port < 65536 ? static_cast<uint16_t>(port) : kSsoListenerPort;
}

// The history goes out on a thread of its own: the keyring may ask the user
// first. Only a sign-in may make the history's key; a sign-out never does.
void WriteSsoHistory() {
    const SsoSession& sign_in = Ui().sign_in;
    // The capture copies the account, not the reference, so the thread writes the state as it was
    // at this call. Callers must therefore change the form before they call.
    StartOwnedThread("qj-sso-history", [sign_in, create_key = sign_in.signed_in, folder = ProfileFolder()] {
        CredentialStore store = CredentialStore::Open(folder);
        const std::optional<std::string> key = SsoDataKey(store, create_key);
        // Without a key nothing of the sign-in is written: it lasts for this run.
        const SsoSession kept = key ? sign_in : SsoSession{};
        // Only a signed-in user is told: a sign-out without a key has no sign-in to lose.
        if (!key && sign_in.signed_in)
            WriteInfoLog("[SSO] signed in for this run only: no desktop keyring keeps the sign-in");
        if (!WriteSsoHistoryFile(folder, kept, key))
            WriteWarningLog("[SSO] Warning: the sign-in history could not be written");
    });
}

void LoadProfileThread(std::string folder) {
    CredentialStore store = CredentialStore::Open(folder);
    const std::optional<std::string> key = SsoDataKey(store, false);
    // A history that cannot be read becomes an empty session and is still handed over. PumpSignIn
    // waits for that to name the seat from the profile.
    const SsoSession sign_in = ReadSsoHistoryFile(folder, key).value_or(SsoSession{});
    {
        // The block ends the lock before the wake and the contacts request, so the main thread is
        // not held up by the network.
        std::lock_guard lock(Handed().mutex);
        Handed().loaded = sign_in;
    }
    RequestMainLoopWake(WakeReason::Session);
    if (sign_in.signed_in && sign_in.provider == kGoogleProvider && !sign_in.access_token.empty())
        if (std::optional<std::vector<SsoContact>> contacts =
                FetchSsoContacts(GoogleEndpointsFromSettings(), sign_in.access_token)) {
            std::lock_guard lock(Handed().mutex);
            // No wake follows directly: the contacts are taken by whichever pump runs next, at the
            // latest after the wake that follows the address lookup.
            Handed().contacts = std::move(contacts);
        }
    // Last: where no name server answers, the name lookup waits out its
    // timeouts, and the sign-in must not wait with it.
    const std::string address = PrimaryLocalAddress();
    {
        std::lock_guard lock(Handed().mutex);
        Handed().ipv4_address = address;
    }
    RequestMainLoopWake(WakeReason::Session);
}

// Hands over failures as well as successes, since ApplyFinished is what brings the phase back from
// Exchanging.
void ExchangeThread(GoogleEndpoints endpoints, std::string client_id, std::string client_secret, std::string code,
                    std::string redirect_uri, std::string verifier) {
    GoogleSignInResult result = ExchangeGoogleCode(endpoints, client_id, client_secret, code, redirect_uri, verifier);
    {
        std::lock_guard lock(Handed().mutex);
        Handed().finished = std::move(result);
    }
    RequestMainLoopWake(WakeReason::Session);
}

// Starting the browser waits until it runs, which on a busy machine takes
// long enough to freeze the window: it starts here, off the main thread.
void BrowserThread(int launch, std::string url) {
    DesktopLaunch started = OpenAddressWithDesktop(url);
    // Never the address: it carries the state.
    if (started.started) WriteInfoLog("[SSO] sign-in started: the browser was sent to Google's sign-in page");
    {
        std::lock_guard lock(Handed().mutex);
        // The result is moved away here, so the log line that reads it has to come first.
        Handed().browser = std::make_pair(launch, std::move(started));
    }
    RequestMainLoopWake(WakeReason::Session);
}

// Each failed check leaves a message and the phase at Choose, so the user can simply try again.
// The listener is started before the browser, so that it is already there when the redirect
// arrives.
void BeginSignIn(SsoSignInForm& ui) {
    ui.message.clear();
    const std::string client_id = TrimSpaces(ui.client_id);
    if (client_id.empty()) {
        ui.message = "Type your studio's Google client ID first.";
        return;
    }
    ui.verifier = MakePkceVerifier();
    if (ui.verifier.empty()) {
        ui.message = "Sign-in not started: no random source for the sign-in's state";
        return;
    }
    const uint16_t port = ListenerPort();
    // The listener makes the state that goes into the authorization address; an empty one means it
    // did not start.
    const std::string state = StartSsoLoopbackListener(TheSsoLoopbackListener(), port, kSsoListenerWindowSeconds);
    if (state.empty()) {
        ui.message = "Sign-in not started: " + SsoListenerStartError(TheSsoLoopbackListener());
        return;
    }
    // Kept because OAuth wants the exchange to repeat exactly the redirect that the authorization
    // request named, port included.
    ui.redirect_uri = "http://127.0.0.1:" + std::to_string(port) + "/";
    const std::string url = GoogleAuthorizationUrl(GoogleEndpointsFromSettings(), client_id, ui.redirect_uri, state,
                                                   PkceChallenge(ui.verifier), ui.sign_in.email);
    // The number is raised on the main thread before the thread starts. The launch's result can
    // only be applied by a later pump, when the phase below is already set.
    StartOwnedThread("qj-sso-browser", [launch = ++ui.browser_launch, url] { BrowserThread(launch, url); });
    ui.phase = SsoSignInState::WaitingForBrowser;
}

// A browser that did not start gives the sign-in up, unless it belonged to
// one given up already.
void ApplyBrowserStart(SsoSignInForm& ui, const std::pair<int, DesktopLaunch>& browser) {
    // Say launch 1 is cancelled and launch 2 is running: a late failure tagged 1 does not match 2
    // and is dropped, so it cannot stop the second sign-in's listener. The phase test covers a
    // cancel with no new launch after it.
    if (browser.first != ui.browser_launch || browser.second.started || ui.phase != SsoSignInState::WaitingForBrowser)
        return;
    TheSsoLoopbackListener().Stop();
    ui.message = "The browser did not open: " + browser.second.error;
    ui.phase = SsoSignInState::Choose;
}

// The listener's news, once per frame while the browser has the sign-in.
void FollowListener(SsoSignInForm& ui) {
    SsoLoopbackListener& listener = TheSsoLoopbackListener();
    std::string code;
    if (listener.TakeCode(code)) {
        // Leaving WaitingForBrowser keeps PumpSignIn from calling this again, so one code starts
        // one exchange.
        ui.phase = SsoSignInState::Exchanging;
        // The thread takes copies, so later typing in the form cannot change a running exchange.
        // The ID is trimmed as in BeginSignIn, so both requests name the same client.
        StartOwnedThread("qj-sso-sign-in",
                         [endpoints = GoogleEndpointsFromSettings(), id = TrimSpaces(ui.client_id),
                          secret = std::string(ui.client_secret), code = std::move(code), redirect = ui.redirect_uri,
                          verifier = ui.verifier] { ExchangeThread(endpoints, id, secret, code, redirect, verifier); });
        return;
    }
    // Only Listening keeps the wait going; any other status ends it, with a message for the two
    // named here. The five minutes in the text must agree with kSsoListenerWindowSeconds.
    const SsoListenerStatus status = listener.Status();
    if (status == SsoListenerStatus::Denied) ui.message = "Sign-in canceled in the browser.";
    else if (status == SsoListenerStatus::ClosedWithoutAnswer)
        ui.message = "No answer from the browser within 5 minutes. Sign in again.";
    else if (status == SsoListenerStatus::Listening)
        return;
    ui.phase = SsoSignInState::Choose;
}

// May run after the modal was closed, since closing does not stop an exchange; the account is then
// adopted without a welcome.
void ApplyFinished(SessionState& session, SsoSignInForm& ui, GoogleSignInResult& result) {
    ui.phase = SsoSignInState::Choose;
    if (!result.ok) {
        ui.message = result.message;
        WriteErrorLog("[SSO] sign-in failed: " + result.message);
        return;
    }
    ui.message.clear();
    sso_ui::AdoptSignIn(session, std::move(result.sign_in), std::move(result.contacts));
    WriteInfoLog("[SSO] signed in with Google Workspace");
}

// A grey line that wraps at the modal's edge instead of running past it.
void DisabledWrapped(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

const char* PhaseWord(SsoSignInState phase) {
    switch (phase) {
        case SsoSignInState::Choose: return "ready";
        case SsoSignInState::WaitingForBrowser: return "waiting";
        case SsoSignInState::Exchanging: return "exchanging";
    }
    return "?";
}

// There is no cancel button while exchanging, because the code is already on its way.
void DrawWaitingLine(SsoSignInForm& ui, float s) {
    if (ui.phase == SsoSignInState::Exchanging) {
        ImGui::TextWrapped("Exchanging OAuth2 code for tokens...");
        return;
    }
    ImGui::TextWrapped("Waiting for authentication in browser...");
    // A sweep every five seconds: the wait has no measure of its own.
    const double sweep = 0.2 * ImGui::GetTime();
    // The fraction alone fills the bar: at 12 seconds the sweep is 2.4 and the bar stands at 0.4;
    // at 15 seconds it starts again from 0.
    ImGui::ProgressBar(static_cast<float>(sweep - std::floor(sweep)), ImVec2(Px(300, s), Px(20, s)), "");
    if (OutlineButton("Cancel Sign In", ImVec2(ImGui::CalcTextSize("Cancel Sign In").x + Px(32, s), Px(32, s)))) {
        TheSsoLoopbackListener().Stop();
        // With the phase back at Choose, the pump stops following the listener and ignores a
        // browser result still to come.
        ui.phase = SsoSignInState::Choose;
    }
    ui.cancel = LastItemRect();
}

void DrawWelcome(const SsoSignInForm& ui) {
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeStyleColorU32(kThemeGreen, 1.0f));
    ImGui::TextUnformatted("Signed in via SSO.");
    ImGui::PopStyleColor();
    const std::string& name = ui.sign_in.display_name.empty() ? ui.sign_in.email : ui.sign_in.display_name;
    ImGui::Text("Welcome, %s!", name.c_str());
    ImGui::Text("Identity: %s (%s)", ui.sign_in.identity_label.c_str(), ui.sign_in.provider.c_str());
}

// The two kinds of server; the choice stays put while either sign-in runs.
void DrawProviderChoice(SsoSignInForm& ui) {
    ImGui::TextUnformatted("Choose SSO Identity Server / Provider:");
    // Only the enterprise sign-in needs the disabling: during a Google sign-in the phase is not
    // Choose and this choice is not drawn at all.
    ImGui::BeginDisabled(sso_ui::EnterpriseSignInBusy());
    ImGui::RadioButton("Google Workspace (OAuth2)", &ui.provider, 0);
    ui.provider_google = LastItemRect();
    ImGui::SameLine();
    ImGui::RadioButton("Keycloak / Authentik (Enterprise)", &ui.provider, 1);
    ui.provider_enterprise = LastItemRect();
    ImGui::EndDisabled();
    ImGui::Separator();
}

// The order of the tests decides what is shown: a due welcome first, then the enterprise code
// step, then the enterprise form, and last the Google form or the signed-in account.
void DrawSignInBody(SessionState& session, SsoSignInForm& ui, float s) {
    if (ui.welcome_since >= 0.0) {
        DrawWelcome(ui);
        return;
    }
    if (!ui.sign_in.signed_in && sso_ui::EnterpriseWantsCode()) {
        sso_ui::DrawEnterpriseCodeStep(s);
        return;
    }
    if (!ui.sign_in.signed_in && ui.phase == SsoSignInState::Choose) DrawProviderChoice(ui);
    if (!ui.sign_in.signed_in && ui.phase == SsoSignInState::Choose && ui.provider == 1) {
        sso_ui::DrawEnterprisePart(s);
        return;
    }
    ImGui::TextUnformatted(ui.sign_in.signed_in ? ui.sign_in.identity_label.c_str() : "Google Workspace");
    DisabledWrapped("Sign in so that your sessions show your studio name and your contacts.");
    if (!ui.sign_in.email.empty()) DisabledWrapped("Last Signed In: " + ui.sign_in.email);
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    if (ui.sign_in.signed_in) {
        ImGui::TextWrapped("Signed in as %s", ui.sign_in.display_name.empty() ? ui.sign_in.email.c_str()
                                                                              : ui.sign_in.display_name.c_str());
        DisabledWrapped("Identity: " + ui.sign_in.identity_label + " (" + ui.sign_in.provider + ")");
        if (OutlineButton("Sign Out", ImVec2(ImGui::CalcTextSize("Sign Out").x + Px(32, s), Px(32, s))))
            sso_ui::SignOut(session);
        ui.sign_out = LastItemRect();
    } else if (ui.phase != SsoSignInState::Choose) {
        DrawWaitingLine(ui, s);
    } else {
        ImGui::TextDisabled("Client ID");
        ImGui::SetNextItemWidth(-1);
        ImGui::InputTextWithHint("##sso_client_id", "Your studio's Google client ID", ui.client_id,
                                 sizeof ui.client_id);
        DisabledWrapped("Client secret (only when your studio's client has one)");
        ImGui::SetNextItemWidth(-1);
        ImGui::InputText("##sso_client_secret", ui.client_secret, sizeof ui.client_secret,
                         ImGuiInputTextFlags_Password);
        const float w = ImGui::CalcTextSize("Sign In with Google").x + Px(36, s);
        if (PrimaryButton("Sign In with Google", ImVec2(w, Px(36, s)))) BeginSignIn(ui);
        ui.start = LastItemRect();
    }
    // Drawn after the buttons, so a message set by BeginSignIn shows in the same frame.
    if (!ui.message.empty()) {
        ImGui::Dummy(ImVec2(0, Px(2, s)));
        ImGui::TextWrapped("%s", ui.message.c_str());
    }
}

// Without a sign-in that names the seat, the typed profile name, else the
// system user's, names it, in a colour of its own.
void NameSeatFromProfile(SessionState& session) {
    const UserIdentity chosen = ResolveProfileIdentity(InterfaceState().typed_identity, SanitizeUtf8(OsUserName()));
    SetLocalDisplayName(session, chosen.name);
    // An email the seat already has is kept; the profile's only fills an empty one.
    if (session.local.email.empty()) session.local.email = SanitizeUtf8(chosen.email);
    // Must follow SetLocalDisplayName, as the colour is worked out from the name the session now
    // holds.
    session.local.colour = ColourOfDisplayName(session.local.name);
    std::lock_guard lock(PublishedName().mutex);
    PublishedName().name = session.local.name;
}

}  // namespace

namespace sso_ui {

// Only the first call does anything, so the hooks are installed and the history is read once per
// run.
void StartSsoProfileLoad(SessionState& session) {
    SsoSignInForm& ui = Ui();
    if (ui.profile_load_started) return;
    ui.profile_load_started = true;
    InstallIdentityHooks(session);
    // Only a starting value: a client ID found in the loaded history replaces it in PumpSignIn.
    if (const char* id = std::getenv("DOVRANE_GOOGLE_CLIENT_ID"); id != nullptr) CopyField(ui.client_id, id);
    StartOwnedThread("qj-sso-profile", [folder = ProfileFolder()] { LoadProfileThread(folder); });
}

void PumpSignIn(SessionState& session) {
    SsoSignInForm& ui = Ui();
    std::optional<SsoSession> loaded;
    std::optional<std::vector<SsoContact>> contacts;
    std::optional<GoogleSignInResult> finished;
    std::optional<std::pair<int, DesktopLaunch>> browser;
    std::optional<std::string> address;
    {
        // Everything is swapped out under one short lock and applied after it, so no worker waits
        // while the results are handled.
        std::lock_guard lock(Handed().mutex);
        address.swap(Handed().ipv4_address);
        loaded.swap(Handed().loaded);
        contacts.swap(Handed().contacts);
        finished.swap(Handed().finished);
        browser.swap(Handed().browser);
    }
    // Comes before FollowListener, so a failed launch has already stopped the listener and ended
    // the wait when the phase is tested below.
    if (browser) ApplyBrowserStart(ui, *browser);
    if (address) session.local.ipv4_address = *address;
    // A load that ends after the user has signed in must not replace the newer account.
    if (loaded && !ui.sign_in.signed_in) {
        ui.sign_in = *loaded;
        if (!ui.sign_in.client_id.empty()) CopyField(ui.client_id, ui.sign_in.client_id);
        if (!ui.sign_in.client_secret.empty()) CopyField(ui.client_secret, ui.sign_in.client_secret);
        if (ui.sign_in.signed_in) ApplyLocalIdentity(session);
    }
    // Runs after the loaded account was applied, so the profile name is used only where that left
    // the seat without one.
    if (loaded && session.local.name.empty()) NameSeatFromProfile(session);
    // Contacts of a sign-in given up meanwhile are dropped.
    if (contacts && ui.sign_in.signed_in) ui.contacts = std::move(*contacts);
    // Applied after the loaded history, so if both arrive in one pump the fresh sign-in wins.
    if (finished) ApplyFinished(session, ui, *finished);
    PumpEnterpriseSignIn(session);
    if (ui.phase == SsoSignInState::WaitingForBrowser) FollowListener(ui);
}

void RequestSignIn() { Ui().request_open = true; }
void CloseSignInModal() { Ui().close_requested = true; }

// The form must be filled first: WriteSsoHistory and ApplyLocalIdentity both read the account from
// it.
void AdoptSignIn(SessionState& session, SsoSession sign_in, std::vector<SsoContact> contacts) {
    SsoSignInForm& ui = Ui();
    ui.sign_in = std::move(sign_in);
    ui.contacts = std::move(contacts);
    WriteSsoHistory();
    ApplyLocalIdentity(session);
    // The welcome clock starts only with the modal open; otherwise there is nobody to greet.
    ui.welcome_since = ui.open ? ImGui::GetTime() : -1.0;
}

// Keeps the email, client ID and secret, so the next sign-in starts filled in. The flag is cleared
// before the history is written, which keeps that write from making a key.
void SignOut(SessionState& session) {
    SsoSignInForm& ui = Ui();
    ui.sign_in.signed_in = false;
    ui.sign_in.access_token.clear();
    ui.sign_in.display_name.clear();
    ui.contacts.clear();
    WriteSsoHistory();
    ApplyLocalIdentity(session);
    WriteInfoLog("[SSO] signed out");
}

// Has to be called with the modal closed too, since this is where a request to open it is taken
// up.
void DrawSignInModal(SessionState& session, float ui_scale) {
    SsoSignInForm& ui = Ui();
    if (ui.request_open) {
        ImGui::OpenPopup(kSignInModal);
        // A close asked for while no modal was open must not shut the one just opened.
        ui.close_requested = false;
    }
    ui.request_open = false;
    // A scale of zero or less counts as 1, so the modal never gets a width of nothing.
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    const ImGuiViewport* main = ImGui::GetMainViewport();
    // The pivot of one half puts the modal's middle, not its corner, on this point; with a work
    // area 1920 wide starting at 0 that is x = 960.
    ImGui::SetNextWindowPos(ImVec2(main->WorkPos.x + main->WorkSize.x / 2, main->WorkPos.y + main->WorkSize.y / 2),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // A height of 0 lets ImGui fit the window to its contents, which differ from step to step.
    ImGui::SetNextWindowSize(ImVec2(Px(580, s), 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24, 20));
    ui.open =
        ImGui::BeginPopupModal(kSignInModal, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings);
    // Popped whether or not the modal is open, to match the push, and before any content is drawn.
    ImGui::PopStyleVar();
    ui.start = ui.cancel = ui.close = ui.sign_out = ui.provider_google = ui.provider_enterprise = Rect{};
    if (!ui.open) {
        // A modal closed by other means must not come back showing an old welcome. ImGui wants
        // EndPopup only after a begin that returned true, hence the early return.
        ui.welcome_since = -1.0;
        return;
    }
    ui.frame = ImGui::GetFrameCount();
    ImGui::TextUnformatted("Single Sign-On (SSO) Authentication");
    ImGui::Separator();
    DrawSignInBody(session, ui, s);
    ImGui::Dummy(ImVec2(0, Px(6, s)));
    ImGui::Separator();
    // Measured without the "##sso" part of the label, which ImGui uses for the ID and does not
    // draw.
    const ImVec2 close_size(ImGui::CalcTextSize("Close").x + Px(32, s), Px(32, s));
    AlignNextItemRight(close_size.x);
    const bool close = OutlineButton("Close##sso", close_size);
    ui.close = LastItemRect();
    constexpr double kWelcomeSeconds = 1.5;
    // A welcome begun at 10.0 seconds closes the modal in the first frame after 11.5.
    const bool welcomed = ui.welcome_since >= 0.0 && ImGui::GetTime() - ui.welcome_since > kWelcomeSeconds;
    if (close || ui.close_requested || welcomed) {
        // Closing while the browser has the sign-in, or while the code is
        // asked for, gives it up.
        if (ui.phase == SsoSignInState::WaitingForBrowser) TheSsoLoopbackListener().Stop();
        // A running exchange keeps its phase, because its thread will still deliver a result; any
        // other phase goes back to the start.
        ui.phase = ui.phase == SsoSignInState::Exchanging ? SsoSignInState::Exchanging : SsoSignInState::Choose;
        CancelEnterpriseSignIn();
        ui.close_requested = false;
        ui.welcome_since = -1.0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// Refers to the live form, so a later sign-in or sign-out shows through it; the account may be
// signed out.
const SsoSession& CurrentSignIn() { return Ui().sign_in; }
std::vector<SsoContact> SsoContacts() { return Ui().contacts; }

std::optional<UserIdentity> SignedInAccount() {
    const SsoSession& sign_in = Ui().sign_in;
    if (!sign_in.signed_in) return std::nullopt;
    return UserIdentity{sign_in.display_name, sign_in.email};
}

void ApplyLocalIdentity(SessionState& session) {
    // Publishes the name from its destructor, so both early returns and the normal end hand other
    // threads the name the seat ended up with, even a cleared one.
    struct Publish {
        const SessionState& session;
        ~Publish() {
            std::lock_guard lock(PublishedName().mutex);
            PublishedName().name = session.local.name;
        }
    } publish{session};
    const std::optional<UserIdentity> account = SignedInAccount();
    const UserIdentity& typed = InterfaceState().typed_identity;
    // A new user who typed no name and signed in nowhere has no name yet: the
    // session dialogs ask for one.
    if (!account && TrimIdentityField(typed.name).empty()) {
        if (session.session_active) return;  // the seat keeps the name it joined with
        session.local.name.clear();
        session.local.initials.clear();
        session.local.email = SanitizeUtf8(TrimIdentityField(typed.email));
        return;
    }
    const std::string system_name = PickLocalUserName({}, OsUserName());
    // A missing account is passed as an empty identity.
    const UserIdentity resolved = ResolveUserIdentity(typed, account.value_or(UserIdentity{}), system_name);
    session.local.email = SanitizeUtf8(resolved.email);
    SetLocalIdentity(session, resolved.name, "");
}

// The hooks hold a reference to the session, so it must outlive them.
void InstallIdentityHooks(SessionState& session) {
    IdentityHooks hooks;
    hooks.local_identity = [&session] { return UserIdentity{session.local.name, session.local.email}; };
    hooks.signed_in_account = [] { return SignedInAccount(); };
    hooks.set_local_display_name = [&session](const std::string& name) {
        SetLocalDisplayName(session, name);
        std::lock_guard lock(PublishedName().mutex);
        // Publishes what the session now holds, not the argument.
        PublishedName().name = session.local.name;
    };
    hooks.set_local_email = [&session](const std::string& email) { session.local.email = email; };
    hooks.replace_in_session_dialogs = session_ui::ReplaceIdentityInSessionDialogs;
    hooks.update_local_participant = [&session](const UserIdentity& identity) {
        // The seat may not be in the list, and then there is no row to update.
        if (Participant* seat = FindParticipant(session.participants, session.local.sender_id)) {
            seat->name = session.local.name;
            seat->initials = session.local.initials;
            seat->email = identity.email;
        }
    };
    hooks.broadcast_local_presence = [&session] { BroadcastLocalPresence(session); };
    SetIdentityHooks(std::move(hooks));
    // Drawings, notes and tracker comments are signed with the resolved name
    // (the system's while there is none); other threads read it, so a copy.
    SetLocalDisplayNameReader([] {
        std::lock_guard lock(PublishedName().mutex);
        // The returned copy is made before the lock is released.
        return PublishedName().name;
    });
}

json IdentityStateJson(const SessionState& session) {
    const UserIdentity& typed = InterfaceState().typed_identity;
    const SsoSession& sign_in = Ui().sign_in;
    // Reports the identity as typed beside the one the session uses, and the contacts only as a
    // number.
    return {{"profile_name", typed.name},
            {"profile_email", typed.email},
            {"name", session.local.name},
            {"email", session.local.email},
            {"initials", session.local.initials},
            {"signed_in", sign_in.signed_in},
            {"identity_label", sign_in.signed_in ? sign_in.identity_label : std::string()},
            {"contacts", Ui().contacts.size()}};
}

json SignInStateJson() {
    const SsoSignInForm& ui = Ui();
    // Gives null instead of old rectangles when the modal is not on screen.
    if (!session_ui::DrawnRecently(ui.open, ui.frame)) return nullptr;
    // Whether a client ID was typed is reported only as a yes or no, and the secret not at all.
    return {{"frame", ui.frame},
            {"phase", PhaseWord(ui.phase)},
            {"message", ui.message},
            {"signed_in", ui.sign_in.signed_in},
            {"client_id_typed", ui.client_id[0] != '\0'},
            {"provider", ui.provider == 1 ? "enterprise" : "google"},
            {"welcome", ui.welcome_since >= 0.0},
            {"enterprise", EnterpriseStateJson()},
            {"rects",
             {{"start", RectJson(ui.start)},
              {"cancel", RectJson(ui.cancel)},
              {"close", RectJson(ui.close)},
              {"sign_out", RectJson(ui.sign_out)},
              {"provider_google", RectJson(ui.provider_google)},
              {"provider_enterprise", RectJson(ui.provider_enterprise)}}}};
}

}  // namespace sso_ui
