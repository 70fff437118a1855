#pragma once
// The text every published note has: the reviewer, who decided in an online
// review, the passage joined to the note, and the guests' notes.
#include <string>

#include "model/playlist_item.h"

// The note as being edited when the edit buffer holds one, else the saved note.
std::string RowNoteText(const PlaylistItem& row);
// "Reviewer: <name or unknown>", then the decision line and the body, each on its own line when not empty.
std::string TrackerNoteText(const std::string& reviewer, const std::string& body, const std::string& decision_line);
// The passage ("1001-1012" or one frame) and " · " before the note, then the guests' notes.
std::string TrackerNoteBody(const PlaylistItem& row);
// "<decision> by <name> (online review)" for a decision the row took in a review session.
std::string OnlineDecisionLine(const PlaylistItem& row);

// The refusal of a publication that may not ask for the missing reviewer name.
inline constexpr const char* kNameNeededText =
    "name_needed: the profile has no reviewer name; type one at Publish's question, or in Preferences > Name, then "
    "publish again";
// A person's name as notes are signed with it: no control bytes, no white
// space (Unicode's, zero-width and variation selectors included) at either
// end, at most 100 bytes cut on a character boundary; empty when nothing is left.
std::string CleanPersonName(const std::string& text);
// "Each note begins with \"Reviewer: <name or unknown>\"."
std::string NoteHeaderSentence(const std::string& name);
