#pragma once
// Note pictures on the interface thread: attaching a taken-in picture to its
// row (or remembering why it was refused), the thumbnails the cards show, and
// the results of the note-images thread applied once per tick.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/note_attachment.h"
#include "playlist/decision_counts.h"
#include "review/notes/note_images_thread.h"
#include "ui/toolkit/image_texture_cache.h"

class PlaylistManager;
struct PlaylistItem;

// The last picture taken in or refused, for automation.
struct NotePictureOutcome {
    int32_t row = -1;  // -1 when the shot was gone
    AttachmentRefusal refusal = AttachmentRefusal::kNone;
    std::string sha256;
};

// Per row, the text of the last refused picture while the row shows that media.
struct RowRefusal {
    std::string path;
    std::string text;
};

class NotePictures {
public:
    // A thumbnail cache that deletes through `deleter` (tests), or with the graphics library.
    explicit NotePictures(ImageTextureCache::TextureDeleter deleter = nullptr);

    // Queues the file for the row's note; the outcome arrives with the results.
    bool QueueNoteImageFile(PlaylistManager& playlist, int32_t row, const std::string& path,
                            int32_t kind = kNoteSendAddFile);

    // Queues the clipboard's picture for the row's note.
    bool PasteNoteImage(PlaylistManager& playlist, int32_t row);

    // Attaches a taken-in picture to its row (found by index while it shows the
    // same media, else by path) and returns why not: the shot is gone, the
    // picture is already on the note, it would be a ninth, the taking-in
    // refusal; kNone when attached or when nothing was offered.
    AttachmentRefusal ApplyNoteImageAddResult(PlaylistManager& playlist, const NoteSendJobResult& result);

    // Takes the picture at `index` off the row's note (the first of its digest),
    // forgetting the row's refusal; false when there is no such picture.
    bool RemovePicture(PlaylistManager& playlist, int32_t row, int32_t index);

    // The texture of the picture's thumbnail at `frame`, asking the thread for it
    // the first time, and again after a miss once the store learnt of new files
    // (`store_generation`); 0 until it is there.
    uint32_t ThumbnailOf(const NoteAttachment& attachment, int64_t frame, int64_t store_generation);
    // Takes a decoded thumbnail: `upload` makes the texture (0 when it cannot).
    void ApplyThumbnail(const NoteSendJobResult& result,
                        const std::function<uint32_t(const NoteSendJobResult&)>& upload);
    // Frees the thumbnails not shown lately, keeping at most 64.
    void Trim(int64_t frame) { thumbnails_.Trim(frame); }

    std::string RowImageRefusalText(const PlaylistManager& playlist, int32_t row) const;
    const std::optional<NotePictureOutcome>& Last() const { return last_; }
    // {"rows": [{"row", "attachments", "guest_images", "refusal"}], "last",
    // "pending", "textures"}: the rows with pictures of their own, a guest's
    // pictures or a refusal, each picture with its thumbnail's "tile" state.
    nlohmann::json StateJson(PlaylistManager& playlist) const;
    bool ThumbnailReady(const std::string& sha256) const;
    // "not_drawn", "ready", "missing", "unreadable" or "loading".
    const char* TileState(const std::string& sha256) const;

private:
    static bool MayHoldPicture(const PlaylistItem& item);
    // The rows worth reporting on, under the rows' lock.
    const std::vector<uint64_t>& PictureRows(const PlaylistManager& playlist) const;
    struct Asked {
        bool missing = false;
        bool unreadable = false;  // a file held it, but it could not be decoded
        int64_t generation = 0;
    };
    ImageTextureCache thumbnails_;
    std::map<std::string, Asked> asked_;
    std::map<int32_t, RowRefusal> refusals_;
    std::optional<NotePictureOutcome> last_;
    // The rows holding a picture, found again only when a row's pictures were
    // written (`RowNotePictureWrites`) or the rows changed: the report is
    // asked for far more often than the rows change, and most hold none.
    struct PictureRowsKey {
        uint64_t writes = 0;
        RowsChangeKey rows;
        bool operator==(const PictureRowsKey&) const = default;
    };
    mutable std::optional<PictureRowsKey> picture_rows_key_;
    mutable std::vector<uint64_t> picture_rows_;
};

// The player's one record, used by the notes tab and automation.
NotePictures& TheNotePictures();
