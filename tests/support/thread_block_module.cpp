// A loaded library with one thread-local pointer, as the image module's
// libraries have: the loader gives each thread its block with malloc the
// first time the thread reads it (leak_check_test.cpp).
extern "C" void** ThreadBlockSlot() {
    thread_local void* slot = nullptr;
    return &slot;
}
