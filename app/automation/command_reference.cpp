/*
 * Turns the declared command entries and a handwritten table of events into one Markdown
 * reference. Each entry is first flattened into plain strings, with its refusal layout and console
 * question put into words, and the results are sorted by name and kept for the life of the
 * process. The index and the command sections are then both written from that one list, so they
 * agree in content and order. The events follow in the order of their table.
 */
#include "app/automation/command_reference.h"

#include <algorithm>

#include "app/automation/command_list.h"
#include "app/commands/command_entry.h"
#include "automation/ipc_answers.h"

namespace {

// Nothing is escaped, so a backtick inside `text` would end the code span early.
std::string Code(const std::string& text) { return "`" + text + "`"; }

// A refusal's members beside "cmd", "status" and its reason, as the entry
// declares them: where the reason goes and what else it carries.
std::string RefusalText(const CommandEntry& entry) {
    // Stays empty when the layout is neither of the two below and no further members are declared;
    // the section then leaves out its refusal sentence.
    std::string text;
    if (entry.refusal_layout == AnswerLayout::SortedWithMessage) text = "the reason also in `\"message\"`";
    if (entry.refusal_layout == AnswerLayout::SortedAsMessage) text = "the reason in `\"message\"`, not `\"reason\"`";
    // The name is taken by value because the trailing "?" is cut from it, and the entry must stay
    // as declared. "row?" becomes `"row"` followed by "(for some refusals)", while "row" stands
    // without the remark.
    for (std::string name : entry.refusal_answer) {
        const bool sometimes = !name.empty() && name.back() == '?';
        if (sometimes) name.pop_back();
        text += (text.empty() ? "" : "; ") + Code("\"" + name + "\"") + (sometimes ? " (for some refusals)" : "");
    }
    return text;
}

// When the console asks before sending the command, and what it says the
// command does.
std::string AsksFirstText(const ConsoleAskFirst& changes) {
    // An empty `what` marks a command the console sends without asking.
    if (changes.what.empty()) return {};
    std::string when;
    for (const std::string& condition : changes.when_given) {
        // A condition is a bare member or member=value, split at the first "=". "mode=replace"
        // gives `"mode":"replace"`. For "force" find returns npos, substr then takes the whole
        // text, and the result is `"force"`.
        const std::size_t equals = condition.find('=');
        const std::string member = "\"" + condition.substr(0, equals) + "\"";
        // The first condition opens with "with" and later ones are joined by "or", so any one of
        // them is described as enough. Without conditions `when` stays empty and the sentence
        // reads "asks before sending it: it ...".
        when += (when.empty() ? " with " : " or ") +
                Code(equals == std::string::npos ? member : member + ":\"" + condition.substr(equals + 1) + "\"");
    }
    return "The console asks before sending it" + when + ": it " + changes.what + ".";
}

// The values are matched to the fields by position, and nearly all are strings, so a swapped pair
// or a field inserted in the struct's middle would still compile and print under the wrong
// heading. The empty braces hold the place of the members, which are filled in below.
CommandReference ReferenceOfEntry(const CommandEntry& entry) {
    CommandReference reference{
        entry.name,         entry.doc.summary,           {}, entry.doc.example, entry.doc.example_answer,
        RefusalText(entry), AsksFirstText(entry.changes)};
    for (const CommandMember& member : entry.members)
        reference.members.push_back({member.name, MemberRangeText(member), member.text});
    return reference;
}

// One list of the declared entries, in the order of the names, which is the
// order a reader looks them up in.
std::vector<CommandReference> MakeReference() {
    std::vector<CommandReference> all;
    for (const CommandEntry& entry : AutomationCommandEntries()) all.push_back(ReferenceOfEntry(entry));
    // Names compare byte by byte: "play" comes before "play-version", and a hyphen before any
    // letter. The sort also keeps the document unchanged when the groups of commands are listed in
    // another order.
    std::sort(all.begin(), all.end(),
              [](const CommandReference& a, const CommandReference& b) { return a.name < b.name; });
    return all;
}

// Every part ends with a blank line, which Markdown needs before the next table, paragraph or code
// block can start.
std::string CommandSection(const CommandReference& command) {
    std::string out = "### " + Code(command.name) + "\n\n" + command.summary + "\n\n";
    if (command.members.empty()) {
        out += "No members.\n\n";
    } else {
        // The cells are inserted as they are, so a vertical bar in a member's range or text would
        // split its row into extra columns.
        out += "| member | type and range | meaning |\n|---|---|---|\n";
        for (const ReferenceMember& member : command.members)
            out += "| " + Code(member.name) + " | " + member.range + " | " + member.text + " |\n";
        out += "\n";
    }
    if (!command.refusal.empty()) out += "A refusal holds " + command.refusal + ".\n\n";
    if (!command.asks_first.empty()) out += command.asks_first + "\n\n";
    // Four leading spaces make the request and its answer a Markdown code block. Each must be a
    // single line, since a second line would lack the indent and fall out of the block.
    return out + "    " + command.example + "\n    " + command.answer + "\n\n";
}

std::string CommandIndex();

}  // namespace

// Built on the first call and kept, so later calls cost nothing and the returned reference stays
// valid. The language makes this first initialisation happen once even when threads call together.
const std::vector<CommandReference>& AutomationCommandReference() {
    static const std::vector<CommandReference> reference = MakeReference();
    return reference;
}

const std::vector<EventReference>& AutomationEventReference() {
    // Each row is name, summary and example, in the order of the struct's fields. The examples are
    // raw strings so that their JSON quotes need no escapes; one must not contain a closing
    // parenthesis followed directly by a quote, which would end it. Long summaries are
    // neighbouring literals that the compiler joins, so a comma between them would shift the text
    // into the next field. The rows are printed in this order, not sorted.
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
         "A row's earlier notes are wanted (shown, scrolled to older ones or tried again): the pipeline is to answer "
         "with "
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
        {"review-changed",
         "Rows' review changed: each such row with its index, path, status, note, the frames with drawings and its "
         "tracking data.",
         R"({"event":"review-changed","rows":[{"annotated_frames":[12],"index":0,"note":"softer key","path":"/shots/sh010.mov","status":"Pending"}]})"},
    };
    return events;
}

namespace {

// Each name links to its section (the heading's anchor is the name).
std::string CommandIndex() {
    std::string index;
    // For "pause" and "play" this gives [`pause`](#pause) · [`play`](#play). The explicit
    // std::string is needed because two character pointers cannot be added.
    for (const CommandReference& command : AutomationCommandReference())
        index += (index.empty() ? "" : " · ") + std::string("[") + Code(command.name) + "](#" + command.name + ")";
    return index;
}

}  // namespace

// The answer to an unknown command comes from the function that makes it, but the times, the port
// and the number of places in the introduction are plain text, so they must be edited by hand when
// the behaviour changes. The same entries always give the same text, which lets a written copy be
// compared with it.
std::string AutomationReferenceMarkdown() {
    std::string out =
        "# Automation reference\n\n"
        "<!-- Written by dovrane_make_automation_reference from the commands' entries; "
        "a test fails when the two differ. -->\n\n"
        "The player listens on 127.0.0.1, port 5556 or the one given with `--ipc-port`. When another program holds "
        "the port (another player, say), the player tries again for about 4 s, then says so on standard error and in "
        "a notice in its window, naming the port and the program and process that hold it, and runs without the "
        "channel: a script must not take the other player's answers for this one's. A script sends one JSON "
        "object per line with a `\"cmd\"` member and gets one answer line for each: `\"status\"` is `\"ok\"` or "
        "`\"error\"` with a `\"reason\"`. A command the player does not know answers `" +
        IpcUnknownCommandAnswer("...") +
        "`; one without a member it "
        "requires answers that a required field is missing and does nothing. A member given `null` counts as "
        "absent; one of the wrong kind is refused in words that name it (\"frame must be a 32-bit whole "
        "number\"), and a file to be written needs a full path, starting with /. Events arrive on the same "
        "connection as lines with an `\"event\"` member. A connection sends its first command within 30 s and "
        "finishes each line within 30 s of its first byte, or it is closed; when all 64 places are taken, a "
        "connection that is done for now gives its place to the newcomer: one that reads none of its answers "
        "first, then one that never completed a command, then the one quiet the longest. Bytes of a line that "
        "never ends do not count as being heard; a connection that completed a command or was answered within "
        "the last 2 s, or waits for an answer, keeps its place, so a script that is talking is never closed for "
        "a crowd, and one that comes is let in within seconds. Connections from another account of the computer "
        "are closed "
        "unanswered. A command that changes a setting answers `\"error\"` with \"the settings could not be "
        "saved: \" and the system's reason when the settings file could not take it; the change then holds "
        "until the player closes.\n\n"
        "## Commands\n\n" +
        CommandIndex() + "\n\n";
    // Walks the same sorted list as the index above, so each link has its section and the two run
    // in the same order.
    for (const CommandReference& command : AutomationCommandReference()) out += CommandSection(command);
    out += "## Events\n\n";
    for (const EventReference& event : AutomationEventReference())
        out += "### " + Code(event.name) + "\n\n" + event.summary + "\n\n    " + event.example + "\n\n";
    return out;
}
