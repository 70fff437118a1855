#pragma once
// Whether the "Review Session" strip over the viewer and the "Session
// Review" panel are shown: each window's own open flag and the interface
// level's rule for windows opened at the Essential level. Main thread.

// The strip is shown at both levels until it is switched off.
bool ReviewSessionBarShown();
void ToggleReviewSessionBar();
void ShowReviewSessionBar(bool shown);

bool SessionReviewShown();
// The windows' own open flags, whatever the level.
bool SessionReviewFlag();
bool ReviewSessionBarFlag();
void ToggleSessionReview();
void ShowSessionReview(bool shown);
