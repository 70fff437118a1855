// The note fields a dropped picture file goes to: each drawn field recorded
// with its row for this interface frame and the next, and reported with the
// note pictures' state ("note_attachments").
#include "app/notes/note_drop_zone.h"

#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/media_panel/window_drop.h"
#include "app/notes/review_notes_parts.h"
#include "app/session/relay/note_picture_relay.h"
#include "model/item_rect.h"
#include "playlist/playlist_manager.h"
#include "review/notes/note_picture_viewer.h"
#include "review/notes/note_pictures_on_rows.h"

namespace {

using nlohmann::json;
using review_notes::Last;

}  // namespace

void RegisterNoteDropZone(const ItemRect& field, int32_t row) {
    if (!field.drawn || row < 0) return;
    const uint64_t frame = static_cast<uint64_t>(ImGui::GetFrameCount());
    std::vector<NoteAttachmentZone>& zones = NoteDropZones();
    std::erase_if(zones, [frame](const NoteAttachmentZone& zone) { return zone.frame < frame; });
    zones.push_back({{field.min_x, field.min_y, field.max_x, field.max_y}, row, frame});
}

nlohmann::json NoteAttachmentsStateJson() {
    json state = TheNotePictures().StateJson(Playlist());
    state["view"] = NotePictureViewerJson();
    // The note fields a dropped file would go to, in window pixels.
    json targets = json::array();
    const uint64_t frame = static_cast<uint64_t>(ImGui::GetFrameCount());
    for (const NoteAttachmentZone& zone : NoteDropZones())
        if (zone.frame + 1 >= frame)
            targets.push_back({{"row", zone.row}, {"field", {zone.rect.x0, zone.rect.y0, zone.rect.x1, zone.rect.y1}}});
    state["drop_targets"] = targets;
    state["relay"] = NoteRelayStateJson();
    return state;
}
