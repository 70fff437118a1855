#pragma once
// A long sheet just opened asks every card's cell in its first frame: the
// cells far from the view are made a few a frame, so that the first frame
// shows the cards in view without waiting for a thousand new cells.

// Main thread, for a new cell far from the view: whether this interface
// frame still has room to make it. When it has none, another frame is asked
// for, in which the cell is asked again.
bool RoomForNewFarCell();
