/*
 * Merges note texts, attachments and strokes kept for media, and writes them to JSON and reads
 * them back. Strokes merge in two ways: MergeDrawings adds those a frame does not have yet, while
 * an element read by MergeKeptNotesEntryJson replaces whole frames. Writing goes entry by entry,
 * with null standing for an entry that has nothing to save. The functions keep no state of their
 * own and change only the target passed to them.
 */
#include "playlist/kept_notes.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/change_fingerprints.h"
#include "model/note_json.h"
#include "model/stroke_checks.h"
#include "model/stroke_json.h"
#include "playlist/kept_notes_matching.h"
#include "settings/last_session_restore_entry.h"

namespace {

// Counts frames rather than taking the map's size, because a frame record can be present with no
// strokes in it.
int32_t CountFramesWithStrokes(const RowDrawings& drawings) {
    return static_cast<int32_t>(std::count_if(drawings.begin(), drawings.end(),
                                              [](const auto& frame) { return !frame.second.strokes.empty(); }));
}

void MergeStroke(std::vector<Stroke>& strokes, const Stroke& stroke) {
    const auto same =
        std::find_if(strokes.begin(), strokes.end(), [&](const Stroke& kept) { return StrokesMatch(kept, stroke); });
    if (same == strokes.end()) {
        strokes.push_back(stroke);
        return;
    }
    // A stroke that is already kept only gains what it lacks; an author name or version it has is
    // not overwritten.
    if (same->author.name.empty()) same->author = stroke.author;
    if (same->version.empty()) same->version = stroke.version;
}

void MergeDrawings(RowDrawings& target, const RowDrawings& source) {
    for (const auto& [frame, record] : source) {
        // Skipped before target[frame], which would otherwise create an empty frame in the target.
        if (record.strokes.empty()) continue;
        std::vector<Stroke>& strokes = target[frame].strokes;
        for (const Stroke& stroke : record.strokes) MergeStroke(strokes, stroke);
    }
}

// Each frame the element draws on replaces the kept frame; its strokes are
// not compared with the kept ones.
void MergeElementAnnotations(RowDrawings& drawings, const nlohmann::json& annotations) {
    for (const auto& [name, value] : annotations.items()) {
        if (!value.is_object()) continue;  // nothing readable: the kept frame stays
        try {
            const int32_t frame = FrameNumberOfDrawingsKey(name);
            // Filled apart from the kept drawings and moved in only after the whole frame was
            // read, so an exception halfway leaves the kept frame as it was.
            FrameAnnotations record;
            ReadFileFrameStrokes(value, record.strokes, "the kept notes of frame " + name);
            drawings[frame] = std::move(record);
        } catch (const std::exception&) {
            // A frame that cannot be read is left out; the others still count.
        }
    }
}

// Only frames with strokes are saved for kept notes.
nlohmann::json KeptAnnotationsJson(const RowDrawings& drawings) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [frame, record] : drawings) {
        if (record.strokes.empty()) continue;
        object[std::to_string(frame)] = {{"strokes", StrokeShapesJson(record.strokes)}};
    }
    return object;
}

}  // namespace

// Drawings alone do not count as a note, nor does a text of nothing but white space.
bool KeptNotesHaveNote(const KeptNotes& entry) { return HasNonSpace(entry.text) || !entry.attachments.empty(); }

int32_t FramesWithDrawings(const RowDrawings& drawings) { return CountFramesWithStrokes(drawings); }

// The text counts as one note however long it is: a text with strokes on 3 frames gives 1 and 3,
// which NotesDrawingsCount adds up to 4.
NotesDrawings NotesDrawingsPair(const std::string& text, const RowDrawings& drawings) {
    return {HasNonSpace(text) ? 1 : 0, CountFramesWithStrokes(drawings)};
}
int32_t NotesDrawingsCount(const std::string& text, const RowDrawings& drawings) {
    const NotesDrawings pair = NotesDrawingsPair(text, drawings);
    return pair.notes + pair.drawings;
}

std::vector<int32_t> DrawnFrames(const RowDrawings& drawings) { return DrawnFrameNumbers(drawings); }

void MergeFrameDrawings(RowDrawings& target, const RowDrawings& source) { MergeDrawings(target, source); }

int32_t MergeNoteAttachments(std::vector<NoteAttachment>& target, const std::vector<NoteAttachment>& source) {
    int32_t appended = 0;
    for (const NoteAttachment& attachment : source) {
        // Two attachments are the same when their sha256 agrees, whatever their other fields say.
        // The target grows during the loop, so a duplicate within the source is caught as well.
        const bool known = std::any_of(target.begin(), target.end(),
                                       [&](const NoteAttachment& kept) { return kept.sha256 == attachment.sha256; });
        // Once the target is full the remaining attachments are left out; the returned count
        // covers only those appended.
        if (known || target.size() >= kMaxKeptAttachments) continue;
        target.push_back(attachment);
        ++appended;
    }
    return appended;
}

nlohmann::json WriteKeptNotesEntryJson(const KeptNotes& entry) {
    nlohmann::json annotations = KeptAnnotationsJson(entry.drawings);
    const bool text_counts = HasNonSpace(entry.text);
    // A shot name alone is not enough to save an entry. WriteKeptNotesArrayJson leaves out the
    // null returned here.
    if (annotations.empty() && !text_counts && entry.attachments.empty()) return nullptr;

    // Texts are made valid UTF-8 on the way out, so the document always serialises.
    nlohmann::json object = {{"path", SanitizeUtf8(entry.path)}, {"annotations", std::move(annotations)}};
    // The passage is written only along with a text, as it marks the frames that text is about.
    if (text_counts) {
        object["notes"] = SanitizeUtf8(entry.text);
        WriteNotePassage(object, entry.note_in, entry.note_out);
    }
    if (!entry.shot.empty()) object["shot"] = SanitizeUtf8(entry.shot);
    if (!entry.attachments.empty()) object["attachments"] = WriteNoteAttachments(entry.attachments);
    return object;
}

nlohmann::json WriteKeptNotesArrayJson(const KeptNotesMap& kept) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& [key, entry] : kept) {
        nlohmann::json object = WriteKeptNotesEntryJson(entry);
        if (!object.is_null()) array.push_back(std::move(object));
    }
    return array;
}

void MergeKeptNotesEntryJson(KeptNotes& entry, const nlohmann::json& element) {
    // The one required member: at() and get() throw when it is absent or not a string. As this is
    // the first step, the entry is then still unchanged. The other members are optional.
    entry.path = element.at("path").get<std::string>();

    const auto notes = element.find("notes");
    if (notes != element.end() && notes->is_string()) {
        entry.text = MergeNoteText(entry.text, notes->get_ref<const std::string&>());
    }
    // Runs after the texts are merged, since the test needs the merged text. A passage the entry
    // already has wins over the element's.
    if (!HasNotePassage(entry.note_in, entry.note_out) && HasNonSpace(entry.text)) {
        const NotePassage passage = ReadNotePassage(element);
        entry.note_in = passage.first;
        entry.note_out = passage.last;
    }

    const auto shot = element.find("shot");
    // The size is checked through a reference, before any copy is made. A shot name over the limit
    // is ignored and the kept one stays; one within it replaces the kept name, where note texts
    // are merged.
    if (shot != element.end() && shot->is_string() && shot->get_ref<const std::string&>().size() <= kMaxKeptShotBytes) {
        entry.shot = shot->get<std::string>();
    }

    const auto attachments = element.find("attachments");
    if (attachments != element.end()) {
        MergeNoteAttachments(entry.attachments, ReadNoteAttachments(*attachments));
    }

    const auto annotations = element.find("annotations");
    if (annotations != element.end() && annotations->is_object()) {
        MergeElementAnnotations(entry.drawings, *annotations);
    }
}
