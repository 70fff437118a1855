/*
 * Builds the waiting text and the log line purely from the values passed in, keeping no state.
 */
#include "session/review_finish_texts.h"

namespace {

// An unknown code gives an empty word, not a null pointer, which the string building below could
// not take.
const char* FinishPhaseWord(int32_t phase) {
    switch (phase) {
        case 0: return "ending";
        case 1: return "resumed";
        case 2: return "finished";
        default: return "";
    }
}

}  // namespace

std::string StillWritingText(const std::vector<std::pair<std::string, std::string>>& writing) {
    std::string text;
    // ("Seat 2", "") and ("", "sh010.mov") give "Seat 2 is still writing. A note-taker is still
    // writing (sh010.mov)."
    for (const auto& [name, shot] : writing) {
        if (!text.empty()) text += " ";
        text += (name.empty() ? std::string("A note-taker") : name) + " is still writing";
        if (!shot.empty()) text += " (" + shot + ")";
        text += ".";
    }
    return text;
}

std::string FinishReviewSendLine(int32_t phase, int32_t round, bool sent) {
    const std::string head = std::string("[Session] Finish review: ") + FinishPhaseWord(phase);
    const std::string round_text = "(round " + std::to_string(round) + ")";
    return sent ? head + " sent " + round_text : head + " not sent " + round_text + ": the session link is down";
}
