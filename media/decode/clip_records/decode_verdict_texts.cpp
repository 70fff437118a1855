/*
 * Maps a verdict number to fixed literals through two parallel switches; a new verdict needs a
 * case in both, or it reads as idle in the one left out.
 */
#include "media/decode/clip_records/decode_verdict_texts.h"

const char* DecodeVerdictKey(int32_t verdict) {
    switch (verdict) {
        case 0: return "keeps_up";
        case 1: return "from_ram";
        case 2: return "frames_skipped";
        default: return "idle";
    }
}

const char* DecodeVerdictTitle(int32_t verdict) {
    switch (verdict) {
        case 0: return "Decoding keeps up";
        case 1: return "From RAM, decoding is slower";
        case 2: return "Too slow: frames skipped";
        default: return "Nothing being decoded";
    }
}
