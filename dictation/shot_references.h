#pragma once
// A phrase that is nothing but a spoken shot or frame reference ("shot 12")
// waits for the phrase that follows it within 1.2 s and is joined to it
// ("shot 12, the sky flickers"), rather than becoming a useless draft.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictation/dictation_service.h"

namespace DictationThread {

inline constexpr int64_t kReferenceJoinWindowNs = 1200000000;

bool IsOnlyShotReference(std::string_view text);
std::string NormalizeSpaces(std::string_view text);
std::string TrimReference(std::string_view text);
Phrase MergePhrases(const Phrase& first, const Phrase& second);
// Applies the rule to one new phrase: it joins or replaces the pending one,
// or goes to the batch.
void JoinShotReferences(Phrase phrase, std::optional<Phrase>& pending, std::vector<Phrase>& batch);

}  // namespace DictationThread
