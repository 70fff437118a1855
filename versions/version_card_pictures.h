#pragma once
// The picture a Version Board card shows. A card whose version is here waits
// a while for its playlist row's thumbnail; when none comes (the version is in
// no row, or no thumbnail is ever built for it) it reads the version's own
// picture once, and shows "No picture" when that cannot be read. Main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// Seconds a card waits for a row thumbnail before it reads the picture itself.
inline constexpr double kCardPictureWaitSeconds = 3.0;

inline constexpr const char* kCardPictureLoading = "Loading...";
inline constexpr const char* kCardNoPicture = "No picture";

struct CardPictureLook {
    uint32_t texture = 0;  // drawn when not 0
    std::string text;      // shown in place of a picture otherwise
};

// Reads the version's picture at `path` into a texture; 0 when it cannot.
using ReadCardPicture = std::function<uint32_t(const std::string& path)>;

class VersionCardPictures {
public:
    // The look of the card of the version at `path` at time `now` (seconds, any
    // steady origin), given its row's thumbnail texture (0 none).
    CardPictureLook Look(const std::string& path, uint32_t thumbnail, double now, const ReadCardPicture& read);

private:
    struct Card {
        double waiting_since = 0.0;
        bool read = false;
        uint32_t texture = 0;  // the picture read, kept for the program's life
    };
    std::map<std::string, Card> cards_;
};
