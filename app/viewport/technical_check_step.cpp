/*
 * Gathers track A's clip, the pause condition and the rectangles to avoid into one struct, rebuilt
 * on each call. The card's drawing takes it, starts or pauses the checker from it, and returns a
 * picked frame, which becomes a stop and a seek here.
 */
#include "app/viewport/technical_check_step.h"

#include <string>

#include <imgui.h>

#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/viewport/technical_check_overlay.h"
#include "app/viewport/viewer_notices_pass.h"
#include "app/viewport/viewport_overlays.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/transport/track_a_seek.h"
#include "viewer/view_switch.h"

void RunTechnicalCheckOverlay(MainLoopState& state, const ClipFacts& clip, const RAMCache* cache,
                              PlaybackOutlets& outlets, const std::vector<ScreenRect>& notice_keep_clear) {
    const SharedFileList files = TrackClipFiles(0).Get();
    TechnicalCheckOverlayFacts facts;
    facts.cache = cache;
    facts.layer = clip.layer_a;
    facts.path = clip.key_path_a;
    facts.frame_count = clip.frame_count_a;
    facts.first_number = CurrentFirstFrameNumber();
    // Without a file list the clip counts as a movie: the check gets no frame numbers and reads
    // layer 0, whatever `layer` says.
    facts.movie = !files || files->empty();
    facts.busy =
        state.playing || state.playlist_transitioning || state.switch_state != 0 || state.awaiting_first_picture;
    facts.scale = state.ui_scale;
    facts.place.keep_clear = notice_keep_clear;  // the area: the viewer's window as drawn now
    facts.obstacles = InfoLineObstacles();
    // The view switch is placed after the viewer's window: where it sat last frame.
    if (const ViewSwitchPublished& chip = PublishedViewSwitch(); chip.reserved_frame >= ImGui::GetFrameCount() - 2)
        facts.obstacles.push_back(chip.reserved);
    // At most one frame old; an older drawing gives an empty rectangle.
    facts.obstacles.push_back(ViewerNoticesStack());
    static const std::vector<std::string> kNoFiles;
    const int32_t go_to = DrawTechnicalCheckOverlay(facts, files ? *files : kNoFiles);
    // Frame 0 is a valid pick, so only negatives mean none.
    if (go_to < 0) return;
    state.playing = false;
    // Already clamped to the clip: index 120 of 100 frames arrives as 99.
    state.current_frame = go_to;
    SeekTrackA(outlets, go_to);
}
