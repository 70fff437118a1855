#pragma once
// The OpenColorIO colour space a clip's pictures are in: the name kept for
// it (while it goes with the clip's built-in input space), else what the
// configuration's file rules say of its path (unless the user chose its
// colour space by hand), else the configuration's twin of its built-in input
// space. Empty when none applies: the viewer then keeps its built-in input
// conversion. Any thread.
#include <cstdint>
#include <string>

#include "colour/input_space_notes.h"
#include "colour/ocio_config_open.h"

struct ClipColourFacts {
    std::string kept_name;  // a chosen, read or session name; empty for none
    int32_t kept_for = -1;  // the built-in input space it was kept with
    bool hand_set = false;
    int32_t builtin = -1;  // the clip's built-in input space
    std::string path;
    // Where the kept name came from; None reads as chosen or file by `hand_set`.
    InputSpaceSource kept_source = InputSpaceSource::None;
    // What the picture says of itself: the OpenColorIO name it stores
    // (StoredInputSpaceName) and whether its metadata gave a built-in space.
    std::string stored_name;
    bool metadata_known = false;

    bool operator==(const ClipColourFacts&) const = default;
};

// The space settled on, with its provenance and built-in twin; a status
// without a name when none applies.
InputSpaceStatus ResolveClipInputStatus(const OcioConfigListing& listing, const OcioHandlePtr& handle,
                                        const ClipColourFacts& clip);
// The space as the listing writes it.
std::string ResolveClipInputSpace(const OcioConfigListing& listing, const OcioHandlePtr& handle,
                                  const ClipColourFacts& clip);
