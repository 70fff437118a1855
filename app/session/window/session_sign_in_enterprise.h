#pragma once
// The enterprise half of the sign-in modal (Keycloak or Authentik over
// OpenID Connect): the server choice, the user name and password, the
// one-time code step and the sign-in thread behind them. Main thread only.
#include <nlohmann/json_fwd.hpp>

struct SessionState;

namespace sso_ui {

// Every frame: applies what the sign-in thread finished.
void PumpEnterpriseSignIn(SessionState& session);
// Inside the open modal, in place of the Google part.
void DrawEnterprisePart(float scale);
// True while a sign-in runs or waits for its code (the provider choice stays put).
bool EnterpriseSignInBusy();
// The code step is drawn in place of the whole modal body.
bool EnterpriseWantsCode();
void DrawEnterpriseCodeStep(float scale);
// Closing the modal gives a waiting code step up, wiping what it held.
void CancelEnterpriseSignIn();
// The part's own members of the modal's report.
nlohmann::json EnterpriseStateJson();

}  // namespace sso_ui
