#pragma once
// The row thumbnail cards' drain of the tick head: the tick takes the cards
// off the worker's queue (at most so many a tick) and hands each here. Rows
// are looked up in the playlist under its mutex; a card for the "Import
// Directory" list goes to that list. Decoded frames reach the cache through
// the decode intake, timeline and strip pictures through the thumbnail intake.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/thumbnail_acceptance.h"
#include "model/thumbnail_request.h"
#include "viewer/thumbnail_textures.h"

class PlaylistManager;
struct ImportDirectoryState;
struct PlaylistItem;

// What one card did, for the tick to finish: a row that holds another clip
// now has its own card asked again, and a row's published card goes to the
// relay's web page.
struct HandledCard {
    CardResultUse use = CardResultUse::kDrop;
    int32_t row = -1;
    std::string ask_again_path;  // kRequestAgain: the row's path now; "" asks nothing
    bool published = false;      // kUpload: the row shows the new card
    bool operator==(const HandledCard&) const = default;
};

// Whether a row's card texture that `new_texture` replaces is released: it is
// a texture, not the new one, and no other row shows it.
bool ReleaseOldCardTexture(uint32_t old_texture, uint32_t new_texture, bool other_row_uses_old);

// Places one finished card: on its row (its ungraded picture moved there), on
// its import list entry, or nowhere.
HandledCard HandleThumbnailCard(ThumbnailResult& card, PlaylistManager& playlist, ImportDirectoryState& import,
                                ThumbnailTextures& textures);

// The strip pictures a pass between frames took off their queues: how many,
// whether track B's strip filed one, and the rows whose timeline filed one.
struct StripPicturesTaken {
    int32_t taken = 0;
    bool track_b_filed = false;
    std::vector<int32_t> rows_filed;
};

// Paused, between frames: whether the pictures taken change what is shown,
// so a frame must follow: a card or a timeline picture of a row `row_shown`
// names (every row when it is empty), a card for the import list, a picture
// of track B's strip, or nothing waiting at all (the wake came from another
// picture maker). Cards dropped or asked again, and the pre-generator's
// pictures of rows nobody sees, change nothing shown.
bool PicturesChangeScreen(const std::vector<HandledCard>& cards, const StripPicturesTaken& strips,
                          const std::function<bool(int32_t row)>& row_shown);

// Keeps a timeline thumbnail's ungraded pixels with row `index` for later
// re-grades, keeping the row's byte count. Nothing is kept, and false
// answered, for pixels whose length does not fit their size or when all
// rows' kept pictures would pass their budget together (a replaced picture
// counts only the difference). Takes the playlist's mutex.
bool KeepTimelineThumbnailPicture(PlaylistManager& playlist, uint64_t index, int32_t layer, int32_t frame,
                                  std::vector<float> pixels, int32_t width, int32_t height);
