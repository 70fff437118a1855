/*
 * Fills in the settings for a 16-bit, one-level "htj2k" picture that carries no source path or
 * metadata.
 */
#include "model/kvor_write_settings.h"

KvorWriteSettings MakeBeautyKvorWriteSettings() {
    KvorWriteSettings settings;
    settings.profile = "htj2k";
    settings.bits = 16;
    settings.levels = 1;
    settings.keep_source_metadata = false;
    settings.source.clear();
    return settings;
}
