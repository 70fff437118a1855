#pragma once
// Note pictures in session messages and on the relay: the references a
// message carries in place of bytes, a guest note's pictures built from them,
// the relay's answer to an upload, and the download of a referenced picture
// into the profile's store. The relay's access token never reaches a log line.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/guest_note.h"
#include "model/note_attachment.h"
#include "net/http_types.h"

class ITransport;
struct NoteAttachmentStore;

// True for the media type of a kind the relay keeps (only these are
// uploaded, read from a message or downloaded).
bool RelayCarriesType(std::string_view content_type);
// The message's "attachments"; false with the first failed check's text
// ("attachments: id" ...) and an empty list.
bool ReadMessageAttachments(const nlohmann::json& message, std::vector<NoteImage>& images, std::string* error);
// One element of an outgoing review note's "attachments".
nlohmann::json MessageAttachmentEntry(const NoteAttachment& attachment, const std::string& id);
// A guest note's pictures from the references, keeping what earlier downloads learnt.
std::vector<NoteAttachment> GuestAttachmentsFromMessage(const std::vector<NoteImage>& images,
                                                        const std::vector<NoteAttachment>& previous);

// Pictures fetched for guest notes, by note id + "/" + SHA-256 + "/" + n (n
// counting the note's earlier attachments with that SHA-256).
std::string FetchedPictureKey(const std::string& note_id, const std::string& sha256, int32_t n);
// Each attachment of the notes with a 64 lower-case hex SHA-256 and no local
// file yet takes the fetched file of its key; `changed` is set when one did.
void FillGuestNoteImagePaths(std::vector<GuestNote>& notes, const std::map<std::string, std::string>& downloaded,
                             bool& changed);
// Each guest picture's relay id, by the same key, so that a row read again
// without them gets them back; a new key only while fewer than 4096 are kept.
inline constexpr std::size_t kMostGuestPictureIds = 4096;
void RememberGuestImageIds(const std::vector<GuestNote>& notes, std::map<std::string, std::string>& ids);
// Each guest picture with no relay id takes the remembered one of its key.
void RestoreGuestImageIds(std::vector<GuestNote>& notes, const std::map<std::string, std::string>& ids, bool& changed);

struct UploadAnswer {
    std::string id;
    std::string error;
    int32_t status = 0;
};
UploadAnswer ReadNoteImageUploadReply(int32_t status, const std::string& body, const NoteAttachment& attachment);

// "" when the fetched bytes are the referenced picture; else "network",
// "http_<status>", "size", "not_an_image", "type" or "dimensions".
std::string CheckNoteImageDownload(int32_t status, const std::string& bytes, const std::string& content_type_header,
                                   const NoteImage& reference);

// The relay's two picture calls; the token is the session's join token.
HttpRequest MakeNoteImageUploadRequest(const std::string& session_id, std::string bytes,
                                       const std::string& content_type, const std::string& token);
HttpRequest MakeNoteImageDownloadRequest(const std::string& session_id, const std::string& attachment_id,
                                         const std::string& token);

// Downloads the referenced picture from the relay (the body streamed and cut
// off past the announced size) and takes it into the store. "" with the
// stored picture in `stored`, else the error: those of CheckNoteImageDownload,
// "session" for a session id that cannot name a route, a taking-in refusal's
// wire name, or "sha256" when the bytes are not the picture the message named.
std::string FetchNoteImage(ITransport& relay, const std::string& session_id, const std::string& token,
                           const NoteImage& reference, NoteAttachmentStore& store, NoteAttachment& stored);
