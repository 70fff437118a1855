#include "app/automation/command_reference.h"

#include <algorithm>

#include "app/automation/command_list.h"
#include "app/automation/command_reference_parts.h"
#include "app/automation/dispatch/command_entry.h"

namespace {

const std::string kFrame = "integer, a 32-bit whole number (a fraction is cut toward zero)";

}  // namespace

std::vector<CommandReference> MediaAndReviewCommandReference() {
    return {
        {"screenshot",
         "Writes one frame of the row on screen as a PNG file, in the colours the viewer shows it and mirrored as "
         "it is; a missing folder is made. Answers \"missing 'output' field\", \"track B is not yet supported\", "
         "\"no active playlist item\", \"failed to decode frame\" (with \"frame\") or \"failed to write PNG file\" "
         "(with \"output\" and the system's reason in \"error\") when it cannot; the file appears whole or not at "
         "all, and only a regular file (or a new name) is written.",
         {{"output", "text, required", "the PNG file to write"},
          {"frame", "integer; default the playhead",
           "the frame counted from 0; one outside the clip has no picture to write and is answered \"failed to "
           "decode frame\" (with \"frame\"), as a frame that cannot be read is"},
          {"annotations", "true or false; default false",
           "draws the frame's drawings on the picture; the answer then counts them in \"annotations\""},
          {"track", "0; default 0", "the track; any other value is refused"}},
         R"({"cmd":"screenshot","output":"/tmp/sh010_30.png","frame":30})",
         R"({"cmd":"screenshot","frame":30,"height":1080,"output":"/tmp/sh010_30.png","status":"ok","width":1920})"},
        {"export-status",
         "The export in progress or the last one: \"state\" is \"idle\", \"running\", \"done\", \"cancelled\" or "
         "\"failed\", with frames and jobs done and in all, and the output, source and format of the current job.",
         {}, R"({"cmd":"export-status"})",
         R"({"cmd":"export-status","format":"mov","frames_done":0,"frames_total":48,"jobs_done":0,"jobs_total":1,"output":"/out/sh010.mov","queue":[],"source":"/shots/sh010.mov","state":"running","status":"ok"})"},
        {"export-cancel", "Asks the export in progress to stop; answered at once, running or not.", {},
         R"({"cmd":"export-cancel"})", R"({"status":"ok","cmd":"export-cancel"})"},
        {"export-presets", "The names of the built-in and the user's export presets and the user's presets folder.",
         {}, R"({"cmd":"export-presets"})",
         R"({"builtin":["plates_exr_half_zip","plates_exr_float_piz","dpx_10bit","kvbx_review","kvbx_lossless","tiff_16bit_viewer","jpg_review","dailies_prores_lt","master_prores_hq","master_prores_4444","master_dnxhr_444","dailies_dnxhr_sq","client_h264","client_h265"],"cmd":"export-presets","presets_dir":"/home/dana/.config/DovraneReview/export_presets","status":"ok","user":[]})"},
        {"export-notes",
         "Writes the review of the playlist (export.json and export.html with its pictures) into a folder in the "
         "background, with no message on screen when it succeeds. Answers \"missing 'output_dir' field\", "
         "\"playlist is empty\" or \"a review export is already running\" when it cannot.",
         {{"output_dir", "text, required", "the folder; an empty text asks for one in a dialog"}},
         R"({"cmd":"export-notes","output_dir":"/reviews/today"})",
         R"({"cmd":"export-notes","files":["export.json","export.html"],"output_dir":"/reviews/today","status":"ok"})"},
        {"export-notes-file",
         "Writes the playlist's notes as one PDF, CSV or HTML file in the background; a \"notes-file-exported\" "
         "event follows. Answers \"playlist is empty\" or \"a notes file export is already running\" when it "
         "cannot.",
         {{"format", "\"pdf\", \"csv\" or \"html\", required", "the kind of file"},
          {"path", "text, required; an absolute path ending in .pdf, .csv or .html", "the file to write"},
          {"track", "0 or 1, optional", "checked only; another whole number is refused"}},
         R"({"cmd":"export-notes-file","format":"pdf","path":"/reviews/today.pdf"})",
         R"({"cmd":"export-notes-file","format":"pdf","path":"/reviews/today.pdf","status":"ok"})"},
        {"set-ab-mode", "Switches A/B compare on or off.", {{"value", "true or false, required", "compare on"}},
         R"({"cmd":"set-ab-mode","value":true})", R"({"cmd":"set-ab-mode","status":"ok","value":true})"},
        {"set-ab-view",
         "Chooses what compare shows; refused with \"A/B mode is off (set-ab-mode first)\" while compare is off.",
         {{"value", "\"a\", \"wipe\", \"b\", \"difference\" or \"true_difference\", required", "the view"},
          {"gain", "whole number, 1 to 16, optional",
           "checked and answered in \"gain\", which is otherwise 1; the viewer's difference gain stays as it was"}},
         R"({"cmd":"set-ab-view","value":"wipe"})",
         R"({"cmd":"set-ab-view","gain":1,"status":"ok","value":"wipe"})"},
        {"set-wipe", "Moves or turns the wipe line and answers both as they now are.",
         {{"position", "number, optional; held to 0 to 1, 0.5 when not finite", "where the line crosses"},
          {"angle", "number, optional; kept in 0 to 360 (-90 gives 270)", "the line's angle in degrees"}},
         R"({"cmd":"set-wipe","position":0.25,"angle":90})",
         R"({"angle":90.0,"cmd":"set-wipe","position":0.25,"status":"ok"})"},
        {"session-leave", "Leaves the review session, hosted or joined.", {}, R"({"cmd":"session-leave"})",
         R"({"status":"ok","cmd":"session-leave"})"},
        {"session-set-sync",
         "Follows the session's driver, or plays on one's own; unlocked, the rows get their own grades back.",
         {{"locked", "true or false; default true (also for a value that is not true or false)", "follow"}},
         R"({"cmd":"session-set-sync","locked":false})",
         R"({"status":"ok","cmd":"session-set-sync","locked":false})"},
        {"session-pass-baton",
         "Hands control to another participant; answers \"only the host can pass the baton\" or \"no participant "
         "with id ...\" when it cannot (the text is in \"reason\" and \"message\").",
         {{"participant_id", "text", "the participant"}}, R"({"cmd":"session-pass-baton","participant_id":"p2"})",
         R"({"cmd":"session-pass-baton","status":"ok"})"},
        {"session-create",
         "Hosts a review session. Without a password one is made and answered in \"password\"; a session that "
         "cannot start answers its reason in \"reason\" and \"message\".",
         {{"reach", "\"network\" or \"this_computer\"; default network", "who can join"},
          {"password", "text, optional", "the session's password"},
          {"name", "text; default \"Review Session\"", "the session's name"},
          {"user_name", "text; default the local name", "the host's name"},
          {"user_email", "text; default the local e-mail address", "the host's e-mail address"},
          {"transcode_proxies", "true or false, optional", "makes proxies for upload"}},
         R"({"cmd":"session-create","reach":"this_computer","password":"dailies"})",
         R"({"cmd":"session-create","link":"...","links":{...},"listen":{...},"password_set":true,"session_id":"...","status":"ok"})"},
        {"export",
         "Exports a clip, or each clip of the playlist, as a movie or an image sequence in the background; "
         "\"export-status\" follows it and an \"export-done\" event ends it. A member it cannot read is refused "
         "with its reason (several in \"reasons\"), and so is a job that cannot start: \"no clip on screen and no "
         "source given\", \"no output: ...\", \"an export is already running\" and others. Further members (grade, "
         "burn-in, watermark, spaces, layers, encoder settings) are read as the export dialog's job file has them.",
         {{"source", "text; default the clip on screen", "the media to export"},
          {"playlist", "true or false; default false",
           "one job for each clip of the playlist; the output then names <clip> (dailies_<clip>.mov) or is a folder"},
          {"output", "text, required",
           "a file for a movie, a pattern (shot.####.exr) or a folder for a sequence"},
          {"format", "\"exr\", \"dpx\", \"tiff\", \"jpg\", \"png\", \"kvbx\", \"mov\" or \"mp4\"; default from the "
                     "output's extension",
           "the kind of output"},
          {"codec", "\"prores_proxy\", \"prores_lt\", \"prores_422\", \"prores_hq\", \"prores_4444\", \"dnxhr_lb\", "
                    "\"dnxhr_sq\", \"dnxhr_hq\", \"dnxhr_hqx\", \"dnxhr_444\", \"h264\", \"h265\" or \"mjpeg\"; "
                    "default prores_hq",
           "a movie's codec"},
          {"color", "\"source\", \"viewer\", \"clip\" or \"custom\"; default source",
           "the colours: as filed, as the viewer shows them, the clip's saved grade, or the job's own"},
          {"in", "integer; default the first frame", "the first frame to export"},
          {"out", "integer, not before \"in\"; default the last frame", "the last frame to export"},
          {"step", "integer, at least 1; default 1", "every how many frames"},
          {"padding", "integer, 1 to 10; default 4", "digits of a sequence's frame numbers"},
          {"audio", "\"none\", \"pcm\" or \"aac\"; default pcm", "a movie's sound"},
          {"preset", "text, optional", "a built-in or user preset the other members then change"},
          {"annotations", "true or false", "draws the drawings on the frames"}},
         R"({"cmd":"export","output":"/out/sh010.mov","codec":"prores_hq"})",
         R"({"cmd":"export","codec":"prores_hq","color":"source","format":"mov","jobs":1,"output":"/out/sh010.mov","source":"/shots/sh010.mov","status":"ok"})"},
        {"tracker-sites",
         "The tracker sites set up: each with its id, kind, address, user and whether its secret is stored "
         "(null while not yet known). Like every tracker command, a request with a member named like a secret "
         "(\"key\", \"password\", \"token\" and others) is refused: secrets come from the credential store or "
         "DOVRANE_TRACKER_<ID>_SECRET.",
         {}, R"({"cmd":"tracker-sites"})",
         R"({"cmd":"tracker-sites","sites":[{"base_url":"https://tracker.example","has_secret":true,"id":"studio","kind":"kitsu","user":"dana"}],"status":"ok"})"},
        {"tracker-connect",
         "Connects to a tracker site in the background; a \"tracker-connected\" event tells how it went. Answers "
         "\"unknown site '...' (tracker-sites lists them)\" for a site not set up.",
         {{"site", "text of at most 256 bytes, required", "a site id that \"tracker-sites\" lists"}},
         R"({"cmd":"tracker-connect","site":"studio"})", R"({"cmd":"tracker-connect","queued":true,"status":"ok"})"},
        {"tracker-disconnect",
         "Ends the tracker connection; with \"forget\" the site's stored secret is forgotten too.",
         {{"site", "text of at most 256 bytes; default the connected site", "the site"},
          {"forget", "true or false; default false", "forgets the stored secret"}},
         R"({"cmd":"tracker-disconnect"})", R"({"cmd":"tracker-disconnect","status":"ok"})"},
        {"tracker-projects",
         "Asks the connected site for its projects; they arrive in a \"tracker-projects\" event. Answers "
         "\"not_connected: connect first (tracker-connect)\" when no site is connected.",
         {}, R"({"cmd":"tracker-projects"})", R"({"cmd":"tracker-projects","queued":true,"status":"ok"})"},
        {"tracker-playlists",
         "Asks the connected site for a project's playlists; they arrive in a \"tracker-playlists\" event.",
         {{"project_id", "text of at most 256 bytes, required", "a project id of the \"tracker-projects\" event"}},
         R"({"cmd":"tracker-playlists","project_id":"122"})",
         R"({"cmd":"tracker-playlists","queued":true,"status":"ok"})"},
        {"tracker-load-playlist",
         "Loads a tracker playlist into the player in the background; a \"tracker-loaded\" event follows.",
         {{"playlist_id", "text of at most 256 bytes, required", "a playlist id of the \"tracker-playlists\" event"},
          {"mode", "\"replace\" or \"append\"; default replace", "replaces the rows or adds to them"}},
         R"({"cmd":"tracker-load-playlist","playlist_id":"871","mode":"append"})",
         R"({"cmd":"tracker-load-playlist","queued":true,"status":"ok"})"},
        {"tracker-publish",
         "Publishes the rows' notes to the tracker in the background; \"notes\" counts those queued and a "
         "\"tracker-publish-done\" event ends it. A publication that cannot start answers why (\"not_connected: "
         "connect first (tracker-connect)\", \"a publication is running\", \"a publication waits for the reviewer's name (File > Tracker...)\", a row that is not in "
         "the playlist).",
         {{"items", "array of row numbers, 0 to 2147483647; default every row", "the rows to publish"},
          {"status", "true or false; default false", "publishes the rows' review status too"},
          {"dry_run", "true or false; default false", "prepares the requests without sending them"}},
         R"({"cmd":"tracker-publish","items":[0,2]})",
         R"({"cmd":"tracker-publish","dry_run":false,"notes":2,"queued":true,"status":"ok"})"},
        {"tracker-download-media",
         "Downloads a row's media from the tracker; a \"tracker-download-done\" event follows. With \"all\" or "
         "\"later\" it needs a connected site.",
         {{"index", "integer, 0 to 2147483647", "the row; required unless \"all\" or \"later\" is true"},
          {"all", "true or false; default false",
           "accepts the offer to fetch every row's missing preview; \"queued\" counts those queued"},
          {"later", "true or false; default false", "declines that offer; \"queued\" is 0"}},
         R"({"cmd":"tracker-download-media","index":1})",
         R"({"cmd":"tracker-download-media","queued":true,"status":"ok"})"},
        {"tracker-cancel", "Cancels the tracker requests in progress.", {}, R"({"cmd":"tracker-cancel"})",
         R"({"cmd":"tracker-cancel","status":"ok"})"},
        {"session-join",
         "Joins a review session; answered before the connection is made, so \"session-status\" (\"connected\", "
         "\"error\") tells how it went. One that cannot start answers \"error\" with the reason in \"message\".",
         {{"address", "text",
           "the session's address or link: a hosted session's invitation `wss://host:9000/SESS-...?fp=<certificate "
           "fingerprint>` (a plain `ws://` address is refused as an old invitation unless it leads to a test relay "
           "on another port of this computer), or a relay's `wss://` address"},
          {"password", "text; default none", "the session's password"},
          {"user_name", "text; default the local name", "the name the others see"},
          {"user_email", "text; default the local e-mail address", "the e-mail address"},
          {"host_token", "text, optional", "the host's token, to join as the host"}},
         R"({"cmd":"session-join","address":"wss://10.0.0.5:9000/SESS-...?fp=...","password":"dailies"})",
         R"({"cmd":"session-join","is_host":false,"session_id":"SESS-...","status":"ok","url":"wss://10.0.0.5:9000/SESS-...?fp=..."})"},
        {"session-status",
         "The review session as one object: whether it is active, connected and hosted, the participants, the "
         "driver, the pilot's frame, the shared look, links, proxies, voice and the last error.",
         {}, R"({"cmd":"session-status"})",
         R"({"active":false,"cmd":"session-status","connected":false,"error":"","in_session":false,"is_host":false,"participants":[],...,"status":"ok"})"},
        {"status", "The player's state as one object (for instance \"playback\" > \"currentFrame\").", {},
         R"({"cmd":"status"})", R"({"status":"ok","cmd":"status","playback":{"currentFrame":30,...},...})"},
    };
}

namespace {

CommandReference ReferenceOfEntry(const CommandEntry& entry) {
    CommandReference reference{entry.name, entry.doc.summary, {}, entry.doc.example, entry.doc.example_answer};
    for (const CommandMember& member : entry.members)
        reference.members.push_back({member.name, MemberRangeText(member), member.text});
    return reference;
}

// One list, in the order of the names, which is the order a reader looks them up in:
// the declared entries, and the table of the commands not yet declared so.
std::vector<CommandReference> MakeReference() {
    std::vector<CommandReference> all;
    for (const CommandEntry& entry : AutomationCommandEntries()) all.push_back(ReferenceOfEntry(entry));
    for (auto part : {MediaAndReviewCommandReference(), InterfaceCommandReference(), ServiceCommandReference()})
        all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end(),
              [](const CommandReference& a, const CommandReference& b) { return a.name < b.name; });
    return all;
}

std::string Code(const std::string& text) { return "`" + text + "`"; }

std::string CommandSection(const CommandReference& command) {
    std::string out = "### " + Code(command.name) + "\n\n" + command.summary + "\n\n";
    if (command.members.empty()) {
        out += "No members.\n\n";
    } else {
        out += "| member | type and range | meaning |\n|---|---|---|\n";
        for (const ReferenceMember& member : command.members)
            out += "| " + Code(member.name) + " | " + member.range + " | " + member.text + " |\n";
        out += "\n";
    }
    return out + "    " + command.example + "\n    " + command.answer + "\n\n";
}

std::string CommandIndex();

}  // namespace

const std::vector<CommandReference>& AutomationCommandReference() {
    static const std::vector<CommandReference> reference = MakeReference();
    return reference;
}

const std::vector<EventReference>& AutomationEventReference() {
    static const std::vector<EventReference> events = {
        {"frame_changed", "The playhead moved: the frame counted from 0 and as the ruler numbers it.",
         R"({"event":"frame_changed","frame":31,"display_frame":1031})"},
        {"play", "Playback started.", R"({"event":"play"})"},
        {"pause", "Playback stopped.", R"({"event":"pause"})"},
        {"tracker-connected", "A \"tracker-connect\" ended: the site, the user when it worked, else the reason.",
         R"({"event":"tracker-connected","ok":true,"reason":"","site":"studio","user":"dana"})"},
        {"tracker-projects", "The projects a \"tracker-projects\" asked for, or the reason there are none.",
         R"({"event":"tracker-projects","ok":true,"projects":[{"id":"122","name":"Feature"}],"reason":""})"},
        {"tracker-playlists", "The playlists a \"tracker-playlists\" asked for, or the reason there are none.",
         R"({"event":"tracker-playlists","ok":true,"playlists":[{"id":"871","name":"Dailies","updated_at":"..."}],"reason":""})"},
        {"tracker-loaded",
         "A \"tracker-load-playlist\" ended: the rows loaded and how many have no media on this machine, or the "
         "reason.",
         R"({"event":"tracker-loaded","items":12,"missing_media":2,"ok":true,"reason":""})"},
        {"tracker-publish-done",
         "A \"tracker-publish\" ended: notes published, skipped as unchanged and failed, statuses published and "
         "refused, and with \"dry_run\" the requests it would have sent.",
         R"({"dry_run":false,"event":"tracker-publish-done","failed":[],"published":2,"skipped":0,"statuses":0,"statuses_refused":[]})"},
        {"tracker-download-done", "A row's media download ended: the file written, or the reason.",
         R"({"event":"tracker-download-done","index":1,"ok":true,"path":"/cache/sh020.mov"})"},
        {"cdl-loaded",
         "A CDL file asked of \"set-cdl\" was read for a row: with the row's CDL when it was, else the reason.",
         R"({"cdl":{"offset":[0.0,0.0,0.0],"power":[1.0,1.0,1.0],"saturation":1.0,"slope":[1.25,1.0,0.75],"source":"sh010.cdl"},"event":"cdl-loaded","ok":true,"row":0})"},
        {"export-done",
         "An export started by \"export\" or \"export-recipe\" ended: whether it worked or was cancelled, the "
         "error, the frames written, the first job's output, the number of jobs, the seconds and the encoder.",
         R"({"cancelled":false,"encoder":"prores_ks","encoder_options":[],"error":"","event":"export-done","frames_written":48,"jobs":1,"ok":true,"output":"/out/sh010.mov","seconds":0.95457564})"},
        {"notes-file-exported",
         "A notes file asked of \"export-notes-file\" was written or failed: \"error\" is empty when it worked; "
         "\"complete\" and \"missing\" (one text for each picture left out) tell whether every picture made it in.",
         R"({"complete":true,"error":"","event":"notes-file-exported","format":"pdf","missing":[],"ok":true,"path":"/reviews/today.pdf"})"},
        {"review-exporting",
         "A player started on a review folder is closing and writes the review there: the folder and the number "
         "of pictures with drawings.",
         R"({"dir":"/reviews/today","event":"review-exporting","pictures":3})"},
        {"review-exported",
         "The review folder of a closing player was written: whether it is complete and published, what was "
         "written and each picture missing with its row, shot, frame, image and reason.",
         R"({"complete":true,"dir":"/reviews/today","event":"review-exported","missing":[],"published":true,"written":["export.json","export.html"]})"},
        {"view-changed", "The viewer's layout changed: \"picture\", \"contact-sheet\", \"edit\" or \"steps\".",
         R"({"event":"view-changed","layout":"edit"})"},
        {"media-request",
         "A version asked for (\"play-version\" or the A/B menu) has no media on this machine: the pipeline is "
         "to fetch it and answer with \"media-ready\".",
         R"({"department":"comp","event":"media-request","sequence":"SQ010","shot":"sh010","track":"B","version":"v002","version_id":"v2","x_tracking":{}})"},
        {"earlier-notes-request",
         "A row's earlier notes are wanted (shown, scrolled to older ones or tried again): the pipeline is to answer with "
         "\"earlier-notes\" and the same key, one page of at most \"limit\" cards from \"cursor\".",
         R"({"cursor":"","event":"earlier-notes-request","key":"en-1","limit":20,"row":0,"x_tracking":{}})"},
        {"earlier-notes-closed", "Earlier notes asked for are no longer shown: the keys of their requests.",
         R"({"event":"earlier-notes-closed","keys":["en-1"]})"},
        {"open-link",
         "A tracker link given to the player was opened (\"opened\"), waits for Replace or Append in the "
         "Tracker window (\"waiting\"), or was refused or failed: the state, the rows and the reason.",
         R"({"event":"open-link","items":3,"ok":true,"reason":"","state":"opened"})"},
        {"review-finished",
         "Finish review ended: whether the review was published, and the notes, statuses and rows with no "
         "tracker link it counted.",
         R"({"event":"review-finished","not_linked":0,"notes":4,"published":true,"statuses":2})"},
        {"playlist-changed", "The playlist's rows changed: their number now.",
         R"({"event":"playlist-changed","rows":3})"},
        {"review-changed", "Rows' review changed: each such row with its index, path, status, note, the frames with drawings and its "
         "tracking data.",
         R"({"event":"review-changed","rows":[{"annotated_frames":[12],"index":0,"note":"softer key","path":"/shots/sh010.mov","status":"Pending"}]})"},
    };
    return events;
}

namespace {

// Each name links to its section (the heading's anchor is the name).
std::string CommandIndex() {
    std::string index;
    for (const CommandReference& command : AutomationCommandReference())
        index += (index.empty() ? "" : " · ") + std::string("[") + Code(command.name) + "](#" + command.name + ")";
    return index;
}

}  // namespace

std::string AutomationReferenceMarkdown() {
    std::string out =
        "# Automation reference\n\n"
        "<!-- Written by dovrane_make_automation_reference from the commands' entries; "
        "a test fails when the two differ. -->\n\n"
        "The player listens on 127.0.0.1, port 5556 or the one given with `--ipc-port`. A script sends one JSON "
        "object per line with a `\"cmd\"` member and gets one answer line for each: `\"status\"` is `\"ok\"` or "
        "`\"error\"` with a `\"reason\"`. A command the player does not know answers "
        "`{\"cmd\":\"...\",\"reason\":\"unknown command: ...\",\"status\":\"error\"}`; one without a member it "
        "requires answers that a required field is missing and does nothing. Events arrive on the same "
        "connection as lines with an `\"event\"` member. A connection sends its first command within 30 s and "
        "finishes each line within 30 s of its first byte, or it is closed; when all 64 places are taken, the "
        "connection quiet the longest (nothing waiting for or from it, one that never sent a command first) "
        "gives its place to the newcomer. Connections from another account of the computer are closed "
        "unanswered. A command that changes a setting answers `\"error\"` with \"the settings could not be "
        "saved: \" and the system's reason when the settings file could not take it; the change then holds "
        "until the player closes.\n\n"
        "## Commands\n\n" + CommandIndex() + "\n\n";
    for (const CommandReference& command : AutomationCommandReference()) out += CommandSection(command);
    out += "## Events\n\n";
    for (const EventReference& event : AutomationEventReference())
        out += "### " + Code(event.name) + "\n\n" + event.summary + "\n\n    " + event.example + "\n\n";
    return out;
}
