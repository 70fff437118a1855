/*
 * Moves note pictures between messages, the relay's HTTP routes and the local store. Message
 * entries are checked into NoteImage references and merged with the guest attachments already
 * held; FetchNoteImage downloads a reference under a size cap, checks the bytes and stores them.
 * For uploads there is a request builder and a reader of the reply, which must repeat the
 * attachment's facts. Local paths and relay ids are matched to guest pictures by a key of note,
 * digest and count. The download checks answer with a short error text, empty on success.
 */
#include "review/notes/note_relay.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

#include "net/http_types.h"
#include "review/note_attachment_store.h"
#include "model/note_picture_kinds.h"
#include "review/notes/note_picture_kinds.h"

namespace {

using nlohmann::json;

// Accepts integers from lo to hi; hi must not be negative, as it is cast to unsigned below. A
// missing key or a float such as 3.0 gives false. On false, out may already hold the rejected
// number.
bool IntegerWithin(const json& object, const char* key, int64_t lo, int64_t hi, int64_t& out) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return false;
    // A number above the int64_t range is stored as unsigned and could turn negative in
    // get<int64_t>, so it is refused before the conversion.
    if (found->is_number_unsigned() && found->get<uint64_t>() > static_cast<uint64_t>(hi)) return false;
    out = found->get<int64_t>();
    return out >= lo && out <= hi;
}

// One reference, checked in the order the errors are named; "" when accepted.
std::string ReadImage(const json& entry, NoteImage& image) {
    if (!entry.is_object()) return "attachments: an entry is not an object";
    const auto id = entry.find("id");
    // The type is tested before get<std::string>, which throws on a value that is not a string.
    if (id == entry.end() || !id->is_string() || !IsRelayAttachmentId(id->get<std::string>())) return "attachments: id";
    image.attachment_id = id->get<std::string>();
    const auto type = entry.find("content_type");
    if (type == entry.end() || !type->is_string() || !RelayCarriesType(type->get<std::string>()))
        return "attachments: content_type";
    image.content_type = type->get<std::string>();
    if (!IntegerWithin(entry, "bytes", 1, kMaxNotePictureBytes, image.bytes)) return "attachments: bytes";
    // From here on the fields are optional: an absent one leaves the image's default, but a
    // malformed one refuses the entry. The name's limit counts bytes, not characters.
    if (const auto name = entry.find("name"); name != entry.end()) {
        if (!name->is_string() || name->get_ref<const std::string&>().size() > kLongestNotePictureName)
            return "attachments: name";
        image.name = name->get<std::string>();
    }
    if (const auto sha = entry.find("sha256"); sha != entry.end()) {
        // An empty digest counts as not given; other text must be a valid digest.
        if (!sha->is_string() ||
            (!sha->get_ref<const std::string&>().empty() && !IsAttachmentDigest(sha->get<std::string>())))
            return "attachments: sha256";
        image.sha256 = sha->get<std::string>();
    }
    for (const char* side : {"width", "height"}) {
        if (!entry.contains(side)) continue;
        int64_t value = 0;
        if (!IntegerWithin(entry, side, 1, kMaxNotePictureSide, value)) return "attachments: width, height";
        (std::string(side) == "width" ? image.width : image.height) = static_cast<int32_t>(value);
    }
    return {};
}

// A session id goes into a route: letters, digits, "-" and "_" only.
bool IsRouteSafe(const std::string& text) {
    // Slashes, dots and percent signs are refused, so the id stays a single segment of the path.
    // The cast to unsigned char is needed because isalnum is undefined for negative char values.
    return !text.empty() && text.size() <= 128 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// Names match whatever their case, so "content-type" finds "Content-Type". The first match wins,
// and an absent header looks the same as an empty one.
std::string HeaderValue(const HttpHeaders& headers, const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        if (std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return value;
    }
    return {};
}

}  // namespace

// All or nothing: one bad entry empties the whole list. A message without the key is valid and has
// no pictures. error may be null and is written only on failure.
bool ReadMessageAttachments(const json& message, std::vector<NoteImage>& images, std::string* error) {
    images.clear();
    const auto list = message.find("attachments");
    if (list == message.end()) return true;
    std::string failure;
    if (!list->is_array() || list->size() > kMaxNotePictures) failure = "attachments: an array of at most 8";
    std::set<std::string> ids;
    for (size_t i = 0; failure.empty() && i < list->size(); ++i) {
        NoteImage image;
        failure = ReadImage((*list)[i], image);
        // Ids must differ because GuestAttachmentsFromMessage matches held pictures by id, and two
        // equal ones would both take the same picture.
        if (failure.empty() && !ids.insert(image.attachment_id).second) failure = "attachments: the same id twice";
        if (failure.empty()) images.push_back(std::move(image));
    }
    if (failure.empty()) return true;
    images.clear();
    if (error != nullptr) *error = failure;
    return false;
}

bool RelayCarriesType(std::string_view content_type) {
    const NotePictureKind* kind = NotePictureKindOfMime(content_type);
    return kind != nullptr && kind->travels_relay;
}

json MessageAttachmentEntry(const NoteAttachment& attachment, const std::string& id) {
    json entry = {
        {"id", id}, {"name", attachment.name}, {"content_type", attachment.content_type}, {"bytes", attachment.bytes}};
    if (IsAttachmentDigest(attachment.sha256)) entry["sha256"] = attachment.sha256;
    // Unknown sides are left out and not sent as 0, since ReadImage refuses a side below 1 and
    // with it the whole list.
    if (attachment.width > 0 && attachment.height > 0) {
        entry["width"] = attachment.width;
        entry["height"] = attachment.height;
    }
    return entry;
}

// The result follows the message's order. A held picture with the same relay id is kept whole,
// including a local_path it has gained since; held pictures the message no longer names are
// dropped.
std::vector<NoteAttachment> GuestAttachmentsFromMessage(const std::vector<NoteImage>& images,
                                                        const std::vector<NoteAttachment>& previous) {
    std::vector<NoteAttachment> pictures;
    for (const NoteImage& image : images) {
        const auto kept = std::find_if(previous.begin(), previous.end(), [&](const NoteAttachment& held) {
            return held.relay_id == image.attachment_id;
        });
        if (kept != previous.end()) {
            pictures.push_back(*kept);
            continue;
        }
        NoteAttachment picture;
        picture.sha256 = image.sha256;
        picture.name = MakeNoteImageName(image.name, PictureKindFromMime(image.content_type));
        picture.content_type = image.content_type;
        picture.bytes = image.bytes;
        picture.width = image.width;
        picture.height = image.height;
        picture.relay_id = image.attachment_id;
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

std::string FetchedPictureKey(const std::string& note_id, const std::string& sha256, int32_t n) {
    return note_id + "/" + sha256 + "/" + std::to_string(n);
}

namespace {

// Every guest picture with a digest, with its FetchedPictureKey.
template <typename Notes, typename Visit>
void ForEachKeyedPicture(Notes& notes, const Visit& visit) {
    for (auto& note : notes) {
        std::map<std::string, int32_t> seen;
        for (auto& picture : note.attachments) {
            if (!IsAttachmentDigest(picture.sha256)) continue;
            // The number counts earlier pictures of the same digest in this note: digests A, B, A
            // get 0, 0, 1. Each note starts again at 0, so equal pictures keep their keys only
            // while their order within the note holds.
            visit(FetchedPictureKey(note.note_id, picture.sha256, seen[picture.sha256]++), picture);
        }
    }
}

}  // namespace

// Paths already set are left alone. changed is only ever set to true, so the caller must start it
// at false.
void FillGuestNoteImagePaths(std::vector<GuestNote>& notes, const std::map<std::string, std::string>& downloaded,
                             bool& changed) {
    ForEachKeyedPicture(notes, [&](const std::string& key, NoteAttachment& picture) {
        if (!picture.local_path.empty()) return;
        const auto fetched = downloaded.find(key);
        if (fetched == downloaded.end()) return;
        picture.local_path = fetched->second;
        changed = true;
    });
}

void RememberGuestImageIds(const std::vector<GuestNote>& notes, std::map<std::string, std::string>& ids) {
    ForEachKeyedPicture(notes, [&](const std::string& key, const NoteAttachment& picture) {
        if (!IsRelayAttachmentId(picture.relay_id)) return;
        // A known key takes the newer id even when the map is full; the limit only stops new keys.
        if (const auto known = ids.find(key); known != ids.end()) known->second = picture.relay_id;
        else if (ids.size() < kMostGuestPictureIds)
            ids.emplace(key, picture.relay_id);
    });
}

// The reverse of RememberGuestImageIds. A picture that already has a valid relay id keeps it, so
// an older remembered id cannot replace it.
void RestoreGuestImageIds(std::vector<GuestNote>& notes, const std::map<std::string, std::string>& ids, bool& changed) {
    ForEachKeyedPicture(notes, [&](const std::string& key, NoteAttachment& picture) {
        if (IsRelayAttachmentId(picture.relay_id)) return;
        const auto known = ids.find(key);
        if (known == ids.end()) return;
        picture.relay_id = known->second;
        changed = true;
    });
}

UploadAnswer ReadNoteImageUploadReply(int32_t status, const std::string& body, const NoteAttachment& attachment) {
    UploadAnswer answer;
    answer.status = status;
    if (status == 0) {
        answer.error = "network";
        return answer;
    }
    json value = json::parse(body, nullptr, false);
    // A body that does not parse gives a discarded value instead of an exception. The empty object
    // put in its place lets the lookups below fall back to their defaults.
    if (!value.is_object()) value = json::object();
    if (status == 201) {
        // A 201 counts only if the reply repeats the type, byte count, digest and sides of the
        // attachment. A reply of 1000 bytes for a picture of 1001 gives "unexpected" and no id.
        const std::string id = value.value("attachment_id", "");
        const bool same = IsRelayAttachmentId(id) && value.value("content_type", "") == attachment.content_type &&
                          value.value("bytes", int64_t{0}) == attachment.bytes &&
                          value.value("sha256", "") == attachment.sha256 &&
                          value.value("width", 0) == attachment.width && value.value("height", 0) == attachment.height;
        if (same) answer.id = id;
        else
            answer.error = "unexpected";
        return answer;
    }
    const auto error = value.find("error");
    answer.error = error != value.end() && error->is_string() ? error->get<std::string>() : "";
    // A missing or overlong error text is replaced by the status, so a bare 503 becomes
    // "http_503".
    if (answer.error.empty() || answer.error.size() > 64) answer.error = "http_" + std::to_string(status);
    return answer;
}

// The order of the checks decides which error is named when several apply. The kind and sides are
// probed from the bytes themselves and then compared with the reference.
std::string CheckNoteImageDownload(int32_t status, const std::string& bytes, const std::string& content_type_header,
                                   const NoteImage& reference) {
    if (status == 0) return "network";
    if (status != 200) return "http_" + std::to_string(status);
    if (static_cast<int64_t>(bytes.size()) != reference.bytes) return "size";
    PictureProbe probe;
    if (!ProbeImageSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), probe)) return "not_an_image";
    if (probe.kind != PictureKindFromMime(reference.content_type) || !RelayCarriesType(reference.content_type))
        return "type";
    // A side of 0 in the reference means it was not announced, so only the general limits apply to
    // it.
    if (bytes.empty() || static_cast<int64_t>(bytes.size()) > kMaxNotePictureBytes ||
        !NotePictureSideFits(probe.width) || !NotePictureSideFits(probe.height) ||
        (reference.width != 0 && reference.width != probe.width) ||
        (reference.height != 0 && reference.height != probe.height))
        return "dimensions";
    // The header is looked at last: a picture that is wrong in itself is named for that first.
    const std::string header_type = content_type_header.substr(0, content_type_header.find(';'));
    // Parameters were cut off above, so "image/png; charset=x" is compared as "image/png". A
    // missing header is accepted, the kind having been probed from the bytes already.
    if (!header_type.empty() && header_type != reference.content_type) return "type";
    return {};
}

HttpRequest MakeNoteImageUploadRequest(const std::string& session_id, std::string bytes,
                                       const std::string& content_type, const std::string& token) {
    HttpRequest request;
    request.method = "POST";
    request.url = "/api/v1/sessions/" + session_id + "/attachments";
    request.content_type = content_type;
    request.body = std::move(bytes);
    request.headers = {{"Authorization", "Bearer " + token}, {"Accept", "application/json"}};
    return request;
}

// Both ids are joined into the path unescaped, so they must be checked beforehand, as
// FetchNoteImage does.
HttpRequest MakeNoteImageDownloadRequest(const std::string& session_id, const std::string& attachment_id,
                                         const std::string& token) {
    HttpRequest request;
    request.url = "/api/v1/sessions/" + session_id + "/attachments/" + attachment_id;
    request.headers = {{"Authorization", "Bearer " + token}};
    request.content_type.clear();
    return request;
}

std::string FetchNoteImage(ITransport& relay, const std::string& session_id, const std::string& token,
                           const NoteImage& reference, NoteAttachmentStore& store, NoteAttachment& stored) {
    if (!IsRouteSafe(session_id) || !IsRelayAttachmentId(reference.attachment_id)) return "session";
    // The clamp keeps the cast sound: a count of zero or less becomes 1, and one above the picture
    // limit becomes that limit.
    const uint64_t most = static_cast<uint64_t>(std::clamp<int64_t>(reference.bytes, 1, kMaxNotePictureBytes));
    std::string bytes;
    bool too_long = false;
    HttpRequest request = MakeNoteImageDownloadRequest(session_id, reference.attachment_id, token);
    // Never more than the message announced: a relay that sends on is cut off.
    request.on_chunk = [&](const char* data, size_t size) {
        // Tested before appending, so the buffer never exceeds the cap: with a cap of 1000 and 900
        // bytes held, a chunk of 200 is refused whole.
        if (bytes.size() + size > most) {
            too_long = true;
            return false;
        }
        bytes.append(data, size);
        return true;
    };
    const HttpResponse response = relay.Send(request);
    // Looked at before the response, so a transfer stopped by the callback is named "size"
    // whatever status Send gives it.
    if (too_long) return "size";
    if (const std::string error =
            CheckNoteImageDownload(response.status, bytes, HeaderValue(response.headers, "Content-Type"), reference);
        !error.empty())
        return error;
    const NoteImageUpload upload = store.AddImage(bytes, reference.name);
    if (upload.refusal != AttachmentRefusal::kNone) return AttachmentRefusalName(upload.refusal);
    // The announced digest is compared with the one the store returned, and an empty one skips the
    // test. stored is assigned only after this, so on an error the caller's value is unchanged.
    if (!reference.sha256.empty() && reference.sha256 != upload.attachment.sha256) return "sha256";
    stored = upload.attachment;
    return {};
}
