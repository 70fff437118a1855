/*
 * Keeps the tool in a function-local static, returned by reference for reading and writing.
 */
#include "platform/main_thread.h"
#include "playback/timeline/annotation_tool.h"

int32_t& ActiveAnnotationTool() {
    static int32_t tool = kAnnotationToolNone;
    DOVRANE_MAIN_THREAD_STATIC(tool);
    return tool;
}
