#pragma once
// The pipeline's answer to a media request ("media-ready"): the version's file
// is recorded on the Version Board and, when the user still looks at what
// they looked at when they asked, played on the track it was asked for.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct PendingMediaRequests;

inline constexpr double kLongestMediaWaitSeconds = 3600.0;

struct MediaReady {
    std::string version_id;
    std::string path;
    std::string error;
    bool complete = false;  // an id, and a path or an error
};

// The answer of those three texts (an absent one empty), told complete or not.
MediaReady MediaReadyOf(std::string version_id, std::string path, std::string error);

struct MediaReadyHandlers {
    // Records the version's file on the board (not when the answer is an
    // error) and gives its label ("<shot> <version>"); false when the board
    // holds no such version.
    std::function<bool(const MediaReady& ready, std::string& label)> note_version_media;
    std::function<std::string(int32_t track)> current_track_path;
    std::function<void(const std::string& text)> notice;
    // Plays the version on the track; `asked_again` tells that its media was
    // not here and the pipeline was asked once more.
    using PlayFunction = std::function<bool(const std::string& version_id, int32_t track, bool& asked_again)>;
    PlayFunction play;
    std::function<void(bool playing)> set_playing;
    std::function<double()> clock;
};

// The reply object; consumes the pending entry of the version when there is one.
nlohmann::json AnswerMediaReady(const MediaReady& ready, PendingMediaRequests& pending,
                                const MediaReadyHandlers& handlers);
