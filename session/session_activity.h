#pragma once
// What was written and drawn in the playlist since this seat hosted or joined
// the current session: the panel's "2 notes · 1 drawing in this session".
// Counting compares against the state taken when the session began, so notes
// and drawings brought into the session are not counted, and a note edited
// then restored, or a drawing erased, still counts once.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "foundation/text_then_numbers.h"

struct SessionActivitySnapshot {
    std::map<std::string, std::string> notes;  // by media key
    std::map<TextAndNumber, int32_t> strokes;  // by media key and frame
};

struct SessionActivityCounter {
    bool valid = false;
    std::string key;  // SessionActivityKey of the session counted
    SessionActivitySnapshot baseline;
    std::set<std::string> changed_notes;
    std::set<TextAndNumber> new_drawings;

    // Counts what differs from the baseline; the sets only grow.
    void Update(const std::string& session_key, const SessionActivitySnapshot& now);
    // Starts from zero with `now` as the baseline.
    void Restart(const std::string& session_key, const SessionActivitySnapshot& now);
};

// "SESS-1@12.500000": the session id and when this seat hosted or joined it
// (seconds of the window clock), so joining the same session again restarts.
std::string SessionActivityKey(const std::string& session_id, double started_at);
