#include "colour/track_input_space_choice.h"

TrackBInputSpaceKeep& TrackBInputSpace() {
    static auto* const keep = new TrackBInputSpaceKeep();
    return *keep;
}
