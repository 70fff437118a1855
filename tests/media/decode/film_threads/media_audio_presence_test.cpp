/*
 * Checks that a lookup by path tells sound, silence and never stored apart, and that a later store
 * replaces the earlier answer.
 */
#include "media/decode/film_threads/media_audio_presence.h"

#include <gtest/gtest.h>

TEST(MediaAudioPresence, AnUnopenedPathIsUnknownAndAReopenedMovieTellsItsNewAnswer) {
    MediaAudioPresence presence;
    EXPECT_FALSE(presence.Lookup("/shots/a.mov").has_value());
    presence.Store("/shots/a.mov", true);
    presence.Store("/shots/quiet.mov", false);
    EXPECT_EQ(presence.Lookup("/shots/a.mov"), std::optional<bool>(true));
    // An empty optional does not equal one holding false, so a silent movie cannot pass here as
    // unknown.
    EXPECT_EQ(presence.Lookup("/shots/quiet.mov"), std::optional<bool>(false));
    EXPECT_FALSE(presence.Lookup("/shots/b.mov").has_value());
    presence.Store("/shots/a.mov", false);  // replaced on disk by a silent take
    EXPECT_EQ(presence.Lookup("/shots/a.mov"), std::optional<bool>(false));
}
