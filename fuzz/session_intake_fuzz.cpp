// libFuzzer target for the session messages the player's own session code
// reads (the readers that live beside the player rather than in the session
// library): a seat's proposed drawings, the refusal of them and the host's
// decision on them, the pilot's "viewport" and a guest's review decision. Any
// bytes as one received text; when it is JSON, every reader takes it as the
// intake hands it over. Nothing may crash or hang; a reader that refuses
// review decision names why, and what is kept writes out again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "app/session/drawing/session_proposals.h"
#include "app/session/pilot/session_view_message.h"
#include "review/reports/decision_request.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

template <typename Reader>
void Read(const Reader& reader) {
    // The intake catches a standard exception for the whole message.
    try {
        reader();
    } catch (const std::exception&) {}
}

void ReadProposals(const nlohmann::json& message) {
    ReadProposal proposal;
    std::string error;
    Read([&] {
        if (ReadPaintProposalMessage(message, proposal, error)) {
            Check(proposal.strokes.size() <= kMostProposedStrokes);
            for (const Stroke& stroke : proposal.strokes) PeerStrokeJson(stroke).dump();
        }
    });
    const int64_t seq = ProposalSeqOf(message);
    Check(seq >= 0 && seq <= (int64_t{1} << 53) - 1);
    PaintRefusal refusal;
    Read([&] {
        if (ReadPaintRefusalMessage(message, refusal, error))
            MakePaintRefusalMessage("fuzz", "local", 0.0, refusal.target_id, refusal.seqs, refusal.reason);
    });
    PaintDecision decision;
    Read([&] { ReadPaintDecisionMessage(message, decision, error); });
}

void ReadViewport(const nlohmann::json& message) {
    Read([&] {
        const PilotView view = ReadViewStateMessage(message);
        Check(std::isfinite(view.view.zoom) && view.view.zoom >= 0.01f && view.view.zoom <= 100.0f);
        // What was read goes out again when this seat drives next.
        WriteViewStateMessage(view, "fuzz", "local", 0.0)
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const nlohmann::json message = nlohmann::json::parse(reinterpret_cast<const char*>(data),
                                                         reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (message.is_discarded()) return 0;
    ReadProposals(message);
    ReadViewport(message);
    DecisionRequest request;
    std::string error;
    Read([&] {
        if (!ReadReviewDecisionMessage(message, request, &error, size)) Check(!error.empty());
    });
    return 0;
}
