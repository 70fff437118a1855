#pragma once
// What decoding learned about a clip, kept per clip path by the clip record
// store: the picture layers, three facts about its samples and its metadata.
// Written by the decode threads and the film threads after a successful
// decode; read by loading, A/B compare, the contact sheet, the review session
// and the layer chooser.
#include <map>
#include <string>
#include <vector>

struct DecodeOptions {
    std::vector<std::string> layer_names;
    bool has_alpha = false;
    bool multi_layer = false;     // more than one layer name
    bool precise_source = false;  // samples finer than 8 bits
    // The picture's metadata, ordered so that two records compare cheaply.
    // The store counts a record as changed only when this differs.
    std::map<std::string, std::string> metadata;

    bool operator==(const DecodeOptions&) const = default;
};
