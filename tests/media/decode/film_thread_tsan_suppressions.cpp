// ThreadSanitizer sees FFmpeg's own frame threads hand pictures to the
// decoding thread through atomics it cannot watch (FFmpeg is not built with
// the sanitizer), and reports races inside FFmpeg that are not there. Races
// with a frame inside the FFmpeg libraries are left out of this program's
// reports; races in our own code are still reported.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libavcodec.so\n"
           "race:libavutil.so\n"
           "race:libavformat.so\n"
           "race:libswscale.so\n";
}
