#pragma once
// CPU twins of the view in force for pictures the viewer does not draw
// (screenshots of other rows, thumbnails, exports): made from a snapshot of
// the configuration and view, once per input space and context variables, and
// shared. Replaced as a whole when the view changes; a worker holding an old
// twin keeps using it.
#include <cstdint>
#include <memory>

#include "colour/clip_input_space.h"
#include "colour/ocio_display_stages.h"

struct PlaylistItem;

// What twins are made from: the configuration in use, its listing and the view.
struct OcioTwinBase {
    OcioHandlePtr handle;
    OcioConfigListing listing;
    OcioViewSpec view;  // without track inputs
};

// Main thread: the base of the view now in force, or null when no OpenColorIO
// view applies. Forgets every twin made from the previous one.
void SetOcioTwinBase(std::shared_ptr<const OcioTwinBase> base);

// True while a base is set; any thread.
bool OcioTwinsAvailable();

// The twin for a clip's input space and variables under the view in force;
// null when no view applies or the configuration cannot convert the clip
// (remembered, so it is logged once). Any thread.
ColorTwinPtr ThumbnailOcioProcessor(const ClipColourFacts& clip, const OcioContextVars& vars);

// The twin of the view in force for a row, from its own input space and
// context variables; null without one. Any thread.
ColorTwinPtr RowOcioTwin(const PlaylistItem& row);
