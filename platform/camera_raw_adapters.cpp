/*
 * Loads a vendor adapter library by absolute path and hands out the SDK object its exported
 * function returns. Each program-folder getter builds the path, loads the library and keeps the
 * resulting pointer in a function static, so later calls return the same object. A failed load is
 * kept too, as null, and is not tried again in this process.
 */
#include "platform/camera_raw_adapters.h"

#include <dlfcn.h>

#include "platform/folders.h"
#include "platform/main_thread.h"

namespace {

template <typename Sdk>
Sdk* LoadFromProgramFolder(const char* file, const char* entry) {
    const std::string path = CameraRawAdapterPath(ExecutableFolder(), file);
    std::string error;
    // The cast from void* holds only if the adapter returned a pointer to exactly this Sdk type.
    // The error text is dropped; callers see just null.
    return static_cast<Sdk*>(LoadCameraRawAdapter(path, entry, error));
}

}  // namespace

std::string CameraRawAdapterPath(const std::string& folder, const std::string& file) {
    if (folder.empty() || folder.front() != '/') return {};
    // The root folder "/" already ends in a slash, so "/" and "a.so" give "/a.so", not "//a.so".
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}

void* LoadCameraRawAdapter(const std::string& path, const char* entry, std::string& error) {
    if (path.empty() || path.front() != '/') {
        error = "the adapter path is not absolute";
        return nullptr;
    }
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
    // the adapter's symbols from resolving those of libraries loaded afterwards.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "the library did not load";
        return nullptr;
    }
    using Entry = void* (*)();
    auto function = reinterpret_cast<Entry>(dlsym(library, entry));
    if (function == nullptr) {
        error = std::string("the library has no ") + entry;
        dlclose(library);
        return nullptr;
    }
    return function();  // the library stays loaded: its object lives until exit
}

R3dSdk* ProgramFolderR3dSdk() {
    static R3dSdk* const sdk = LoadFromProgramFolder<R3dSdk>(kR3dAdapterFile, kR3dAdapterEntry);
    DOVRANE_MAIN_THREAD_STATIC(sdk);
    return sdk;
}

BrawSdk* ProgramFolderBrawSdk() {
    static BrawSdk* const sdk = LoadFromProgramFolder<BrawSdk>(kBrawAdapterFile, kBrawAdapterEntry);
    DOVRANE_MAIN_THREAD_STATIC(sdk);
    return sdk;
}

ArriSdk* ProgramFolderArriSdk() {
    static ArriSdk* const sdk = LoadFromProgramFolder<ArriSdk>(kArriAdapterFile, kArriAdapterEntry);
    DOVRANE_MAIN_THREAD_STATIC(sdk);
    return sdk;
}
