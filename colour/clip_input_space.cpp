#include "colour/clip_input_space.h"

std::string ResolveClipInputSpace(const OcioConfigListing& listing, const OcioHandlePtr& handle,
                                  const ClipColourFacts& clip) {
    const auto listed = [&](const std::string& name) {
        const int32_t index = FindConfigColorSpace(listing, name);
        return index < 0 ? std::string() : listing.colour_spaces[static_cast<std::size_t>(index)];
    };
    if (!clip.kept_name.empty() && clip.kept_for == clip.builtin) {
        const std::string kept = listed(clip.kept_name);
        if (!kept.empty()) return kept;
    }
    if (!clip.hand_set) {
        const OcioFileRuleMatch rules = OcioFileRuleSpace(handle, clip.path);
        const std::string ruled = rules.only_default ? std::string() : listed(rules.space);
        if (!ruled.empty()) return ruled;
    }
    return ConfigSpaceOfBuiltin(listing, clip.builtin);
}
