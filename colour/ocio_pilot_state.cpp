/*
 * Turns each received pilot state into changes of the kept state plus log lines. The configuration
 * match is settled first, since it decides whether the names are looked up at all; then the view
 * is compared, and last each track's name is resolved against the listing. PilotOcioKeep carries
 * what was seen before, so a repeated message changes and logs nothing.
 */
#include "colour/ocio_pilot_state.h"

#include "foundation/name_checks.h"

ResolvedPilotSpace ResolvePilotInputSpace(const std::string& name, int32_t builtin, const OcioConfigListing& listing,
                                          const InputSpaceChoice& current) {
    // No name is a valid answer: the track falls back to the default choice and nothing is logged.
    if (name.empty()) return {};
    const std::string problem = CheckNameText(name);
    if (!problem.empty()) return {current, "the pilot's color space name " + problem};
    const int32_t index = FindConfigColorSpace(listing, name);
    if (index < 0)
        return {current, "the pilot's color space \"" + FirstLineClipped(name) + "\" is not in this OCIO config"};
    // The name stored is the listing's own entry, not the received string.
    return {{listing.colour_spaces[static_cast<std::size_t>(index)], builtin, InputSpaceSource::Session}, ""};
}

PilotOcioApplied ApplyPilotOcioState(PilotOcioKeep& keep, const PilotOcioState& state,
                                     const OcioConfigListing* listing) {
    PilotOcioApplied applied;
    // An empty id is tested first, so it means built-in even without a listing; a non-empty id
    // with a null listing counts as another configuration.
    const int32_t match = state.config_id.empty()                                      ? kPilotBuiltin
                          : listing != nullptr && listing->cache_id == state.config_id ? kPilotSameConfig
                                                                                       : kPilotOtherConfig;
    // The match is compared too, because the same view names under a different configuration are a
    // different view. The first state received is reported as a change even if it equals the
    // defaults.
    if (!keep.view_received || keep.view_match != match || !(keep.view == state.view)) {
        keep.view = state.view;
        keep.view_match = match;
        keep.view_received = true;
        applied.view_changed = true;
    }
    if (match != keep.match) {
        keep.match = match;
        if (match == kPilotOtherConfig)
            applied.log_lines.push_back(
                "[OCIO] the session's pilot uses another OCIO config: its color space names are not taken here");
        if (match == kPilotSameConfig)
            applied.log_lines.push_back(
                "[OCIO] the session's pilot uses this OCIO config: its color space names are taken");
    }
    if (match != kPilotSameConfig) {
        keep.choice_a = keep.choice_b = {};
        return applied;
    }
    // The members are references, so the loop below writes straight into `keep`.
    const struct {
        const std::string& name;
        int32_t builtin;
        InputSpaceChoice& choice;
        std::string& last;
    } tracks[] = {{state.space_a, state.builtin_a, keep.choice_a, keep.last_message[0]},
                  {state.space_b, state.builtin_b, keep.choice_b, keep.last_message[1]}};
    for (const auto& track : tracks) {
        // `listing` cannot be null here: kPilotSameConfig was set only after that check.
        ResolvedPilotSpace resolved = ResolvePilotInputSpace(track.name, track.builtin, *listing, track.choice);
        track.choice = std::move(resolved.choice);
        // Only a differing message replaces the last one, so a good name in between does not make
        // the same problem log again.
        if (resolved.message.empty() || resolved.message == track.last) continue;
        track.last = resolved.message;
        applied.log_lines.push_back("[OCIO] " + resolved.message);
    }
    return applied;
}
