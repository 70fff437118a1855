/*
 * Picks the configuration's colour space for a clip by trying sources in order: the kept name, the
 * stored name, then the file rules, then the counterpart of the built-in space. A candidate counts
 * only when the listing has it; the first that does is settled, and a miss falls through. A
 * hand-set space or known metadata skips the file rules.
 */
#include "colour/clip_input_space.h"

namespace {

// A clip with no recorded source gets one derived from `hand_set`.
InputSpaceSource KeptSource(const ClipColourFacts& clip) {
    if (clip.kept_source != InputSpaceSource::None) return clip.kept_source;
    return clip.hand_set ? InputSpaceSource::Chosen : InputSpaceSource::File;
}

int32_t BuiltinTwinIndex(const OcioConfigListing& listing, int32_t builtin) {
    const std::string name = ConfigSpaceOfBuiltin(listing, builtin);
    return name.empty() ? -1 : FindConfigColorSpace(listing, name);
}

}  // namespace

InputSpaceStatus ResolveClipInputStatus(const OcioConfigListing& listing, const OcioHandlePtr& handle,
                                        const ClipColourFacts& clip) {
    InputSpaceStatus status;
    const auto settle = [&](int32_t index, InputSpaceSource source) {
        FillResolvedInputSpace(listing, clip.builtin, index, source, status);
        return status;
    };
    // A kept name holds only for the built-in space it was kept for; once that changes, the name
    // is ignored.
    if (!clip.kept_name.empty() && clip.kept_for == clip.builtin) {
        const int32_t kept = FindConfigColorSpace(listing, clip.kept_name);
        if (kept >= 0) return settle(kept, KeptSource(clip));
        status.unknown_name = clip.kept_name;  // named in the note; the next rule decides
    }
    if (!clip.hand_set && !clip.stored_name.empty()) {
        const int32_t stored = FindConfigColorSpace(listing, clip.stored_name);
        if (stored >= 0) return settle(stored, InputSpaceSource::Metadata);
    }
    const int32_t twin = BuiltinTwinIndex(listing, clip.builtin);
    // A hand-set space, or one the picture's own metadata gave, is not second-guessed by the file rules.
    if (clip.hand_set || clip.metadata_known) {
        // Without a counterpart the status returns unsettled, carrying at most the unknown kept
        // name.
        if (twin < 0) return status;
        return settle(twin, clip.hand_set ? InputSpaceSource::Builtin : InputSpaceSource::Metadata);
    }
    const OcioFileRuleMatch rules = OcioFileRuleSpace(handle, clip.path);
    // A match by the default rule alone says nothing about this path, so it yields to the
    // counterpart.
    const int32_t ruled = rules.only_default ? -1 : FindConfigColorSpace(listing, rules.space);
    if (ruled >= 0) return settle(ruled, InputSpaceSource::FileRule);
    return twin >= 0 ? settle(twin, InputSpaceSource::Builtin) : status;
}

std::string ResolveClipInputSpace(const OcioConfigListing& listing, const OcioHandlePtr& handle,
                                  const ClipColourFacts& clip) {
    return ResolveClipInputStatus(listing, handle, clip).name;
}
