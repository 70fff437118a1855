#pragma once
// The shots still to review: the shots list's "To review" filter at the
// Essential level and the next row under it, which the shots list, the
// transport's "next shot" and the decision keys all follow. Main thread.
#include <cstdint>

// The filter, on for the process once chosen; never saved.
bool& ToReviewFilter();

// The rows' decision counts and the next row to review (-1 none) after the
// current one: the first later row with media that, under the shots list's
// "To review" filter, is still pending or not approved.
int32_t NextShotRow();
