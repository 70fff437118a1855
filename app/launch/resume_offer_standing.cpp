#include "app/launch/resume_offer_standing.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "settings/last_session_object.h"

namespace {

// Until the start decides what opens, nothing has replaced the last session:
// the offer stands, so a save keeps it exactly as loaded.
std::optional<bool> g_resume_offer;

}  // namespace

void KeepResumeOffer(bool offered) { g_resume_offer = offered; }
bool ResumeOfferStands() { return g_resume_offer.value_or(!LastSessionObject().is_null()); }
void WithdrawResumeOffer() { g_resume_offer = false; }
