#pragma once
// The host's side of decision rights in an online review: a Decider link
// allows its address, people the playlist's last review allowed get their
// right back when they join, and the host's own decision keys stop while
// guests hold the decisions.
#include <functional>
#include <string>
#include <vector>

#include "session/decision_rights.h"

struct SessionState;

// Every seat of the session with its id, address, name and whether it is this one.
std::vector<DecisionSeat> DecisionSeatsOf(const SessionState& session);

// The host asks for a Decider link: the address joins the policy (sent at
// once, remembered for the playlist) and `make_link` asks the relay, also for
// an address already allowed. `remembered_changed` runs when the role memory
// changed (the caller saves the preferences).
void AllowDecisionsForDeciderLink(const SessionState& session, const std::string& email,
                                  const std::function<void(const std::string& email)>& make_link,
                                  const std::function<void()>& remembered_changed);

struct Participant;
// The host allows a seat to decide, or stops it ("Allow Decisions" / "Stop
// Decisions"): the policy changes and is sent, the address is remembered
// for the playlist (stopping forgets it everywhere; the preferences are saved
// when that memory changed) and the change is logged. Nothing for a seat
// whose right does not arise.
void SetParticipantDecisionAllowed(const SessionState& session, const Participant& seat, bool allow);

// The host takes an invited address off the policy ("Remove" in the online
// review window): the policy is sent, the address is forgotten in every
// playlist's memory (so the next review does not give the right back) and
// the change is logged. `remembered_changed` as above.
void WithdrawDeciderEmail(const SessionState& session, const std::string& email,
                          const std::function<void()>& remembered_changed);

// Each turn of the session step: seats whose address the playlist's last
// review let decide get that right back, told in the viewer.
void GiveBackRememberedDeciders(const SessionState& session);

// Empty, or the notice that guests hold the decisions (the host's decision
// keys then do nothing else).
std::string HostDecisionKeyRefusal(const SessionState& session);
