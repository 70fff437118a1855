// Seeds: the messages the player's own session code writes and other seats'
// players read: proposed drawings, their refusal and decision, the pilot's
// view and a guest's review decision.
#include <nlohmann/json.hpp>

#include "app/session/drawing/session_proposals.h"
#include "app/session/pilot/session_view_message.h"
#include "fuzz/seeds/fuzz_seeds.h"
#include "model/stroke.h"
#include "review/reports/decision_request.h"

std::vector<FuzzSeed> FuzzSeeds() {
    PaintProposalFields fields;
    fields.session_id = "S1";
    fields.sender_id = "seat-b";
    fields.timestamp = 40.0;
    fields.track = 0;
    fields.frame = 12;
    fields.path = "/shots/sh010.mov";
    fields.name = "sh010.mov";
    fields.seq = 3;
    Stroke stroke;
    stroke.points = {{0.1f, 0.2f, 1.0f}, {0.4f, 0.5f, 0.8f}};
    stroke.color = {1.0f, 0.5f, 0.0f, 1.0f};
    Stroke label = stroke;
    label.text = "sky";
    PilotView view;
    view.view.zoom = 2.0f;
    view.has_normalised_pan = true;
    view.pan_nx = 0.1f;
    view.ab_mode = true;
    return {
        {"proposal.json", WritePaintProposalMessage(fields, {stroke, label}).dump()},
        {"decision.json", WritePaintDecisionMessage(fields, true).dump()},
        {"refusal.json", MakePaintRefusalMessage("S1", "host", 41.0, "seat-b", {3, 4}, "not_allowed")},
        {"viewport.json", WriteViewStateMessage(view, "S1", "host", 42.0).dump()},
        {"review_decision.json",
         MakeReviewDecisionMessage("S1", "guest-1", 43.0, "req-1", 0, "item-1", 2, "Guest", 1700000000000.0)},
    };
}
