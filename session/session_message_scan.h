#pragma once
// A shallow scan of received session texts: reads the few top-level members
// that decide whether a drawings text is superseded, skipping everything else
// (the strokes can be large) without building a JSON value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MessageKey {
    std::string type;
    std::string sender_id;
    int64_t playlist_index = -1;
    int64_t track = 0;
    int64_t frame = -1;
    bool is_final = true;
    bool complete = false;  // sender, playlist index and frame read with the right kinds
};

void SkipJsonWhitespace(std::string_view text, size_t& position);
bool ScanJsonInteger(std::string_view text, size_t& position, int64_t& value);
bool SkipJsonValue(std::string_view text, size_t& position);

// False when the text is not a well-formed object as far as the scan goes.
bool ScanMessageKey(std::string_view text, MessageKey& key);

// One flag per key, true = keep. Drawings of one sender, row, track and frame
// are superseded by newer ones; navigation, presence and playlist texts are
// walls no drawings supersede across.
std::vector<bool> SupersededMessageMask(const std::vector<MessageKey>& keys);

// The texts to keep, in their order.
std::vector<std::string> CoalesceSessionMessages(std::vector<std::string> texts);
