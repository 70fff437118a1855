#pragma once
// The last session offered back on an empty viewer, or brought back at once
// when the start asked for it (a player reopened by its own update).
struct FirstPlaylistResult;
struct MediaPanelPlayer;

// Interface frame, inside the viewer window. While the offer stands and the
// playlist is empty with no row switch pending, the resume card is drawn:
// "Reopen" restores the last session and opens its row at its playhead,
// stopped; a recent playlist picked on the card is dropped on the window.
// In any other state the offer ends. `first` is what the start-up opened
// (whether it asked for the reopen, and what the card offers); `below` is the
// screen height under the empty viewer's wordmark and hint (0 when none): the
// card sits under it.
void RunResumeOffer(const MediaPanelPlayer& player, FirstPlaylistResult& first, float below);
