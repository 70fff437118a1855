#pragma once
// The note images that travel with a playlist file: the folder beside the
// file that holds their copies, the name of each copy, the "file" key that a
// saved document gives each attachment, and the files a loaded document may
// have beside it for each image.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/note_attachment.h"
#include "model/note_json.h"

// The name (not a path) of the images folder beside a playlist file: its file
// name without the last extension ("playlist" when nothing is left) followed
// by "_attachments".
std::string AttachmentsFolderBeside(std::string_view playlist_path);

// The attachment's sha256 followed by the extension of its picture type
// (".png", ".jpg", ".webp", ".exr", ".tif"); no extension for other types.
std::string NoteImageFileName(std::string_view sha256, std::string_view content_type);

// ---- Saving: the "file" key -------------------------------------------------------

// Gives every attachment of the rows ("playlist") and kept notes
// ("clip_annotations") of the document, guest notes included, the "file" key
// images folder + "/" + image file name, for the document written to
// `playlist_path`. Attachments without a string sha256 and content_type are
// left as they are.
void SetAttachmentFiles(nlohmann::json& document, const std::string& playlist_path);
void SetEntryNoteImageFiles(nlohmann::json& entry, const std::string& images_folder);
void SetAttachmentListFiles(nlohmann::json& attachments, const std::string& images_folder);

// ---- Saving: the copies beside the file ------------------------------------------------

// The note images a saved document names, once per SHA-256 (64 lower-case
// hexadecimal digits; others are left out), in document order.
std::vector<NoteAttachment> NoteImagesOfDocument(const nlohmann::json& document);

// What to do after a playlist file was written (`path`, the images its notes
// name): the player copies the images beside it. Empty: nothing.
using PlaylistSavedHook = std::function<void(const std::string& path, std::vector<NoteAttachment> images)>;
void SetPlaylistSavedHook(PlaylistSavedHook hook);
const PlaylistSavedHook& CurrentPlaylistSavedHook();

// ---- Loading: where each image may be -----------------------------------------------

struct NoteImageCandidates {
    std::string sha256;
    std::vector<std::string> paths;  // in the order they are worth trying
};

// One element per distinct sha256 of the document's accepted attachments, in
// the order met, with the files beside `playlist_path` that may hold it: the
// attachment's own "file" when it stays inside the playlist's folder, then
// the copy in the images folder. Paths are written with "/".
std::vector<NoteImageCandidates> CollectNoteImageFiles(const nlohmann::json& document,
                                                       const std::string& playlist_path);
void CollectEntryNoteImages(const nlohmann::json& entry, const std::string& playlist_path,
                            std::vector<NoteImageCandidates>& images);
void CollectAttachmentListFiles(const nlohmann::json& attachments, const std::string& playlist_path,
                                std::vector<NoteImageCandidates>& images);
std::vector<std::string> NoteImageCandidatePaths(const NoteAttachment& attachment, const std::string& playlist_path);

// ---- The store's record of known files ---------------------------------------------------

// Files known to hold each image, by sha256. The note-image store keeps one
// and changes it only under its own lock.
struct KnownNoteImagePaths {
    std::map<std::string, std::vector<std::string>> images;
    uint64_t change_count = 0;  // moves whenever a path is added
};

inline constexpr size_t kMaxKnownNoteImages = 4096;
inline constexpr size_t kMaxKnownPathsPerImage = 8;

// Records the paths for the image: ignored unless `sha256` is 64 lower-case
// hexadecimal digits; a new image is taken only while fewer than
// kMaxKnownNoteImages are known; each image keeps its first
// kMaxKnownPathsPerImage distinct paths.
// Where a load hands the candidate files of each image: the note-image store
// installs itself here; nothing happens before it does.
using NoteImagePathsHook = std::function<void(const std::string& sha256, const std::vector<std::string>& paths)>;
void SetNoteImagePathsHook(NoteImagePathsHook hook);
void OfferNoteImagePaths(const std::vector<NoteImageCandidates>& images);

// Where a saved playlist hands its pictures to be copied beside it: the
// note-image store installs itself; without it nothing is copied. `done`,
// when given, hears how many pictures were not written once the copy ended
// (on the copying thread); at once with 0 when there is nothing to copy.
using NoteImagesCopied = std::function<void(int32_t not_written)>;
using NoteImagesBesideHook =
    std::function<void(std::vector<NoteAttachment> pictures, const std::string& playlist_path, NoteImagesCopied done)>;
void SetNoteImagesBesideHook(NoteImagesBesideHook hook);
void HandNoteImagesBeside(std::vector<NoteAttachment> pictures, const std::string& playlist_path,
                          NoteImagesCopied done = {});

void AddKnownNoteImagePaths(KnownNoteImagePaths& known, const std::string& sha256,
                            const std::vector<std::string>& paths);
