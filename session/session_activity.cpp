/*
 * Compares each snapshot with the baseline taken by Restart and collects the differing keys in
 * sets, so a key counts once however often it changes. Update does not compare session keys, so a
 * new session needs a Restart first.
 */
#include "session/session_activity.h"

#include <cstdio>

void SessionActivityCounter::Update(const std::string& session_key, const SessionActivitySnapshot& now) {
    key = session_key;
    for (const auto& [media, text] : now.notes) {
        const auto before = baseline.notes.find(media);
        // Media without a baseline note compares as empty text, so a new but blank note is not
        // counted.
        if (text != (before == baseline.notes.end() ? std::string() : before->second)) changed_notes.insert(media);
    }
    for (const auto& [frame, count] : now.strokes) {
        const auto before = baseline.strokes.find(frame);
        // Only a rise above the baseline counts: from 3 strokes, 2 adds nothing and 4 does.
        if (count > (before == baseline.strokes.end() ? 0 : before->second)) new_drawings.insert(frame);
    }
}

void SessionActivityCounter::Restart(const std::string& session_key, const SessionActivitySnapshot& now) {
    valid = true;
    key = session_key;
    baseline = now;
    changed_notes.clear();
    new_drawings.clear();
}

std::string SessionActivityKey(const std::string& session_id, double started_at) {
    char time[64];
    std::snprintf(time, sizeof time, "%f", started_at);
    return session_id + "@" + time;
}
