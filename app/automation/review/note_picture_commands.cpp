/*
 * Checks the arguments of two commands that add pictures to a playlist row's note or take one off,
 * then hands the work to the shared note-picture object. Each handler first runs its parse
 * function, which returns an empty string on success and the refusal text otherwise, so nothing is
 * queued or removed for a refused request. Rows and picture lists belong to the playlist and are
 * guarded by its recursive row mutex.
 */
#include "app/automation/review/note_picture_commands.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "playlist/playlist_manager.h"
#include "review/notes/note_pictures_on_rows.h"
#include "foundation/command_answer.h"

namespace {

using nlohmann::json;

// Counted in bytes and inclusive: a path of 4096 bytes passes, one of 4097 is refused. The number
// is spelled out again in the refusal text and in the command's documentation, so all of them have
// to change together.
constexpr size_t kLongestPath = 4096;

std::string PictureRefusal(const char* command, const std::string& reason) { return CommandRefusal(command, reason); }

// "row" as an index of `rows` rows; a refusal text otherwise.
std::string ReadRow(const CommandArgs& args, uint64_t rows, int32_t& row) {
    const json* given = args.Value("row");
    if (given == nullptr) return "row (an integer) is required";
    const int64_t value = given->get<int64_t>();
    // With three rows, 0 to 2 pass while 3 and -1 are refused; an empty playlist refuses every
    // row. The negative test comes before the cast to unsigned, and `row` is written only after
    // both tests pass.
    if (value < 0 || static_cast<uint64_t>(value) >= rows) return "row is not in the playlist";
    row = static_cast<int32_t>(value);
    return {};
}

}  // namespace

// The row is tested before the paths. On a later refusal `row` and `paths` may already be filled,
// so they are meaningful only when the result is empty.
std::string ParseRowPathsArgs(const CommandArgs& args, uint64_t rows, int32_t& row, std::vector<std::string>& paths) {
    if (std::string refusal = ReadRow(args, rows, row); !refusal.empty()) return refusal;
    // "paths" wins when both members are given, and "path" is then not looked at. Paths are
    // appended, so the caller passes an empty vector.
    if (const json* list = args.Value("paths")) {
        for (const json& path : *list) paths.push_back(path.get<std::string>());
    } else if (std::optional<std::string> path = args.Text("path")) {
        paths.push_back(std::move(*path));
    } else {
        return "path (a string) or paths is required";
    }
    // One bad path refuses the whole list, so an attach queues either all of its paths or none.
    for (const std::string& path : paths)
        if (path.empty() || path.size() > kLongestPath) return "a path is empty or longer than 4096 bytes";
    return {};
}

std::string ParseNoteDetachArgs(const CommandArgs& args, PlaylistManager& playlist, int32_t& row, int32_t& index) {
    // Held to the end because the size, the row and the reference to its pictures must all
    // describe the same playlist state.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    if (std::string refusal = ReadRow(args, playlist.size(), row); !refusal.empty()) return refusal;
    const std::vector<NoteAttachment>& pictures = playlist.at(static_cast<uint64_t>(row)).attachments;
    // A given "index" decides alone: when it is out of range the request is refused, even if
    // "sha256" would have matched.
    if (const json* given = args.Value("index")) {
        const int64_t value = given->get<int64_t>();
        if (value < 0 || static_cast<size_t>(value) >= pictures.size()) return "no such image on this note";
        index = static_cast<int32_t>(value);
        return {};
    }
    const std::optional<std::string> sha256 = args.Text("sha256");
    if (!sha256) return "index (an integer) or sha256 is required";
    // The same picture may be on a note twice; the first match is taken, so the lower index is the
    // one removed.
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].sha256 == *sha256) {
            index = static_cast<int32_t>(i);
            return {};
        }
    return "no such image on this note";
}

std::string HandleNoteAttachCommand(IpcRequest& request, const CommandContext&) {
    int32_t row = -1;
    std::vector<std::string> paths;
    if (const std::string refusal = ParseRowPathsArgs(request.Args(), Playlist().size(), row, paths); !refusal.empty())
        return PictureRefusal("note-attach", refusal);
    // The paths are queued in the order given. The reply counts them at once, before it is known
    // whether a file can be read.
    for (const std::string& path : paths) TheNotePictures().QueueNoteImageFile(Playlist(), row, path);
    return CommandOk("note-attach", {{"row", row}, {"queued", paths.size()}});
}

std::string HandleNoteDetachCommand(IpcRequest& request, const CommandContext&) {
    PlaylistManager& playlist = Playlist();
    int32_t row = -1;
    int32_t index = -1;
    if (const std::string refusal = ParseNoteDetachArgs(request.Args(), playlist, row, index); !refusal.empty())
        return PictureRefusal("note-detach", refusal);
    TheNotePictures().RemovePicture(playlist, row, index);
    size_t left = 0;
    {
        // The lock was not held between the parse and this point, so the row is tested against the
        // size again before it is read. If it is gone, the count stays 0.
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (static_cast<uint64_t>(row) < playlist.size())
            left = playlist.at(static_cast<uint64_t>(row)).attachments.size();
    }
    return CommandOk("note-detach", {{"row", row}, {"count", left}});
}

std::vector<CommandEntry> NotePictureCommands() {
    return {
        {"note-attach",
         HandleNoteAttachCommand,
         {IntegerMember("row")
              .RefusedAs("row (an integer) is required")
              .Doc("integer, 0 to the last row, required", "the row"),
          TextMember("path")
              .RefusedAs("path (a string) or paths is required")
              .Doc("text of 1 to 4096 bytes", "one picture"),
          ArrayMember("paths", TextMember("path"))
              .Items(1, 32)
              .RefusedAs("paths: 1 to 32 strings")
              .Doc("array of 1 to 32 such texts; in place of \"path\"", "several pictures")},
         {"queued", "row"},
         {"Attaches pictures to a row's note; they are read in the background, so \"queued\" counts the paths "
          "taken, not the pictures attached. Answers \"row (an integer) is required\", \"row is not in the "
          "playlist\", \"path (a string) or paths is required\", \"paths: 1 to 32 strings\" or \"a path is empty "
          "or longer than 4096 bytes\" when it cannot.",
          R"({"cmd":"note-attach","row":0,"path":"/tmp/sh010_30.png"})",
          R"({"cmd":"note-attach","queued":1,"row":0,"status":"ok"})"},
         kReachesFiles},
        {"note-detach",
         HandleNoteDetachCommand,
         {IntegerMember("row")
              .RefusedAs("row (an integer) is required")
              .Doc("integer, 0 to the last row, required", "the row"),
          IntegerMember("index")
              .RefusedAs("index (an integer) or sha256 is required")
              .Doc("integer, 0 to the note's picture count less one", "the picture"),
          TextMember("sha256").Doc("text; in place of \"index\"", "the picture's SHA-256")},
         {"count", "row"},
         {"Takes a picture off a row's note and answers how many are left; \"no such image on this note\" when "
          "neither member names one.",
          R"({"cmd":"note-detach","row":0,"index":0})", R"({"cmd":"note-detach","count":0,"row":0,"status":"ok"})"}},
    };
}
