/*
 * Describes the playlist's edit as JSON. EditSummaryJson builds the summary from the current edit
 * timeline, the row and frame on screen and the last edit band snapshot; the "edit" command
 * extends that summary with a bounded list of shots. The shown frame comes in as a frame of the
 * clip and is reported as a frame of the whole edit.
 */
#include "app/automation/status/edit_command.h"

#include <imgui.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "app/shared_state/main_loop_state.h"
#include "model/timecode.h"
#include "playback/edit/current_edit_model.h"
#include "playback/edit/edit_band_snapshot.h"
#include "playback/edit/edit_band_texts.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/timeline/timeline_sources.h"
#include "viewer/view_mode.h"
#include "app/commands/command_dispatch.h"

namespace {

using nlohmann::json;

// An answer line stays bounded however long the playlist.
constexpr std::size_t kMostListedShots = 5000;

json BandJson() {
    // The context test must come before GetFrameCount below, which needs a live ImGui context.
    if (ViewMode() != kViewEdit || ImGui::GetCurrentContext() == nullptr) return nullptr;
    const EditBandSnapshot band = LatestEditBandSnapshot();
    // A band drawn in this interface frame or the one before counts as on screen: at frame 120, a
    // band from 119 is reported and one from 118 gives null.
    if (band.interface_frame < 0 || ImGui::GetFrameCount() - band.interface_frame > 1) return nullptr;
    // The corners become position and size: 10, 20, 110, 60 is sent as 10, 20, 100, 40.
    return {{"rect", {band.rect.x0, band.rect.y0, band.rect.x1 - band.rect.x0, band.rect.y1 - band.rect.y0}},
            {"segments", band.segments},
            {"rate_marks", band.labels},
            {"compact", band.compact},
            {"line", band.left_text}};
}

// The answer of "edit": the summary and the shots.
std::string EditAnswerLine(int32_t shown_frame) {
    json answer = EditSummaryJson(shown_frame);
    const EditTimeline& model = CurrentEditTimeline();
    json shots = json::array();
    // Only the list is cut. With 6000 shots, "shots" from the summary still says 6000 while
    // "shots_listed" says 5000.
    for (std::size_t i = 0; i < model.shots.size() && i < kMostListedShots; ++i) {
        const EditShot& shot = model.shots[i];
        shots.push_back({{"row", shot.row},
                         {"first", shot.first},
                         {"length", shot.length},
                         {"start", shot.start},
                         {"edit_length", shot.edit_length},
                         {"fps", shot.rate}});
    }
    // Counted before the move on the next line, which leaves the array without its shots.
    answer["shots_listed"] = shots.size();
    answer["shot_list"] = std::move(shots);
    return CommandOk("edit", answer);
}

std::string EditAnswer(IpcRequest& request, const CommandContext& context) {
    return EditAnswerLine(context.state.shown_frame_a);
}

}  // namespace

json EditSummaryJson(int32_t shown_frame) {
    const EditTimeline& model = CurrentEditTimeline();
    const double rate = model.RateOfEdit(ShownClipFps());
    // The edit has no timecode of its own to say drop frame.
    constexpr bool kDropFrame = false;
    const int32_t row = CurrentRowIndex();
    // A negative result means no place in the edit; "frame" then carries the negative number and
    // "timecode" is null. At 24 fps, frame 15 reads "00:00:00:15".
    const int64_t frame = shown_frame >= 0 ? model.EditFrameOf(row, shown_frame) : -1;
    return {{"shots", model.shots.size()},
            {"total", model.total},
            {"fps", rate},
            {"other_rate_shots", model.other_rate_shots},
            {"total_timecode", FormatTimecode(model.total, rate, kDropFrame)},
            {"frame", frame},
            {"timecode", frame >= 0 ? json(FormatTimecode(frame, rate, kDropFrame)) : json(nullptr)},
            {"shot", model.ShotOfRow(row)},
            {"builds", model.revision},
            {"segment_builds", LatestEditBandSnapshot().rebuilds},
            {"band", BandJson()}};
}

std::vector<CommandEntry> EditCommands() {
    // The answer keys listed here repeat what EditSummaryJson and EditAnswerLine write, so a key
    // added there belongs in this list too.
    return {
        // Any member is refused: the command reads only.
        TakingOnlyDeclaredAs(
            {"edit",
             EditAnswer,
             {},
             {"band", "builds", "fps", "frame", "other_rate_shots", "segment_builds", "shot", "shot_list", "shots",
              "shots_listed", "timecode", "total", "total_timecode"},
             {"The edit the playlist makes: shots, length and rate, the playhead's place in it as a frame and a "
              "timecode, each shot's row and span, and the edit band as last drawn. It takes no member.",
              R"j({"cmd":"edit"})j",
              R"j({"band":null,"builds":1,"cmd":"edit","fps":24.0,"frame":15,"other_rate_shots":0,"segment_builds":0,"shot":0,"shot_list":[{"edit_length":96,"first":0,"fps":24.0,"length":96,"row":0,"start":0}],"shots":1,"shots_listed":1,"status":"ok","timecode":"00:00:00:15","total":96,"total_timecode":"00:00:04:00"})j"},
             kReachesNetwork | kAloneOnlyReads},
            "edit reads only: it takes no field"),
    };
}
