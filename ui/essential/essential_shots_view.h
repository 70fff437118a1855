#pragma once
// The Essential level's "Shots to review": one card per playlist row with
// its thumbnail, decision pill and version chip, the "All" and "To review"
// filters, drag and drop to reorder and "+ Add Shots". A pure view: it draws
// the model and records what the reviewer did.
#include <cstdint>
#include <string>
#include <vector>

#include "model/item_rect.h"

struct EssentialShotCard {
    int32_t row = -1;
    std::string title;                  // the shot's name
    std::string subtitle;               // sequence · department, may be empty
    std::string version;                // the version label, may be empty
    std::vector<std::string> versions;  // the shot group's display labels
    int32_t version_position = -1;      // the row's place among them
    int32_t decision = 0;               // 0 pending, 1 approved, 2 not approved
    uint32_t picture = 0;               // thumbnail texture; 0 for none
    float aspect = 0.0f;
    bool current = false;
    bool picked = false;
};

struct EssentialShotsModel {
    float scale = 1.0f;
    int32_t row_count = 0;
    int32_t current_row = -1;
    bool to_review_filter = false;
    int32_t to_review_count = 0;           // rows pending or not approved
    std::vector<EssentialShotCard> cards;  // every row, in order
};

struct EssentialShotsOutput {
    int32_t clicked_row = -1;
    bool ctrl = false;
    bool shift = false;
    int32_t dragged_row = -1;
    int32_t drop_source = -1;    // a card dropped on the list
    int32_t drop_position = -1;  // its insert position, 0..rows
    int32_t filter_choice = -1;  // 0 All, 1 To review
    int32_t decision_row = -1;
    int32_t decision = -1;
    int32_t version_row = -1;
    int32_t version_position = -1;
    bool add = false;
    int32_t menu_row = -1;
    bool empty_space_menu = false;
    bool popup_open = false;

    std::vector<ItemRect> cards;  // one per row; undrawn for rows without a card
    std::vector<ItemRect> pills;
    std::vector<ItemRect> versions;
    ItemRect filter_all;
    ItemRect filter_review;
    ItemRect head;
    ItemRect list;
    ItemRect add_button;
    ItemRect empty;
    int32_t shown = 0;
};

// The payload type of a dragged card: the row index it was dragged from.
inline constexpr const char* kShotCardPayload = "PLAYLIST_ITEM";

// A delivered card drop is applied only when the source row and the insert
// position fit the rows as they are now; false otherwise.
bool ShotDropFits(int32_t source, int32_t position, int32_t row_count);

// Whether a row of `decision` stays listed under the "To review" filter.
inline bool ShotStillToReview(int32_t decision) { return decision == 0 || decision == 2; }

EssentialShotsOutput DrawEssentialShotsView(const EssentialShotsModel& model);
