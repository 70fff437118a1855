#pragma once
// The studio sign-in of the session window (Google Workspace or an
// enterprise server): the modal that
// runs it, the kept sign-in read back at the first draw of the session strip,
// and the local identity that follows it. Main thread only; the keyring, the
// history file and the provider are met on threads of their own.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/sso_sign_in.h"
#include "settings/interface_state_identity.h"

struct SessionState;

namespace sso_ui {

// Once per run: reads the history on "qj-sso-profile" and fetches the contacts.
void StartSsoProfileLoad(SessionState& session);
// Every frame: applies what the sign-in threads finished.
void PumpSignIn(SessionState& session);
void RequestSignIn();
// Closes the modal at its next draw.
void CloseSignInModal();
// A sign-in the provider confirmed: the seat takes its identity, the history
// keeps it, and an open modal greets the account before it closes.
void AdoptSignIn(SessionState& session, SsoSession sign_in, std::vector<SsoContact> contacts);
void SignOut(SessionState& session);
void DrawSignInModal(SessionState& session, float ui_scale);

const SsoSession& CurrentSignIn();
std::vector<SsoContact> SsoContacts();
// The account's name and e-mail while signed in.
std::optional<UserIdentity> SignedInAccount();

// Resolves typed, account and system names into the seat's identity; also
// fills the identity hooks of the preferences.
void ApplyLocalIdentity(SessionState& session);
void InstallIdentityHooks(SessionState& session);

// "identity" of "status", and the modal's own report.
nlohmann::json IdentityStateJson(const SessionState& session);
nlohmann::json SignInStateJson();

}  // namespace sso_ui
