/*
 * One process-wide tool number, which callers read and change by reference.
 */
#include "playback/annotation_tool.h"

int32_t& ActiveAnnotationTool() {
    static int32_t tool = kAnnotationToolNone;
    return tool;
}
