#pragma once
// The frames the earlier notes of a shot point at, for markers on the
// timeline: only notes written on versions before the one on screen count,
// since notes on this version or later ones are not "earlier". Pure.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "review/notes/earlier_notes_answer.h"

namespace earlier_notes {

// The sorted, distinct frames carried by the pictures of the cards whose
// version number (an optional "v" or "V" and a number) is below the one of
// `version_label`, leaving out the cards whose ids are in `left_out`. Empty
// when the label carries no number.
std::vector<int32_t> EarlierNoteFrames(const std::vector<EarlierCard>& cards, const std::string& version_label,
                                       const std::set<std::string>& left_out);

}  // namespace earlier_notes
