#pragma once
// A modal box that stands for a question still owed to the user opens while
// the question waits and no other modal box is up. Under another box it
// waits: a box that takes its place (the close's "Save your notes?" does, at
// once) closes it, and it comes back, with what it was about, once that box
// is answered. Main thread, inside an interface frame.

// Opens the box `title` when `waiting`, it is not open, and no modal box is
// up other than one it is drawn inside. True in the frame it opens.
bool OpenBoxWhileWaiting(const char* title, bool waiting);
