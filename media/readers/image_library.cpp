/*
 * Loads the image module once and hands out its library object. The first caller loads under the
 * mutex, and later callers take the published pointer without locking. A failed load is remembered
 * with its text, so each later call reports the same reason. Opening a picture runs the file
 * guards before any of this, so a damaged file is refused without loading the module.
 */
#include "media/readers/image_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "media/readers/image_file_guards.h"
#include "platform/folders.h"

namespace {

using ModuleEntry = const ImageLibrary* (*)();
// dlsym looks for this exact name, so the module must export it unmangled.
constexpr const char* kModuleEntryName = "DovraneImageLibrary";

struct ModuleLoad {
    std::mutex mutex;
    bool tried = false;
    std::atomic<const ImageLibrary*> library{nullptr};
    std::string error;
    std::string own_file;
};

ModuleLoad& ModuleLoadState() {
    static ModuleLoad* state = new ModuleLoad();  // never destroyed: readers may ask at exit
    return *state;
}

std::vector<std::string> ModuleCandidateFiles(const std::string& ownFile) {
    std::vector<std::string> files;
    if (!ownFile.empty()) files.push_back(ownFile);
    for (const std::string& folder : CompanionFolders()) files.push_back(folder + "/" + kImageModuleFile);
    return files;
}

// The module stays loaded for the life of the process: readers and
// threads of the library hold its code.
const ImageLibrary* LoadModuleFrom(const std::string& file, std::string& failure) {
    // RTLD_NOW makes an unresolved function fail here, with a text to report, instead of at a
    // later call. RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded
    // afterwards.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        failure = dlerror();
        return nullptr;
    }
    auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, kModuleEntryName));
    // A missing entry and an entry that returns null both count as a failed candidate, and the
    // search goes on.
    const ImageLibrary* library = entry ? entry() : nullptr;
    if (!library) failure = file + " is not the player's image module";
    return library;
}

// Runs with the state's mutex held, since it reads `own_file` and writes `error`.
const ImageLibrary* LoadModuleOnce(ModuleLoad& state) {
    std::vector<std::string> looked;
    for (const std::string& file : ModuleCandidateFiles(state.own_file)) {
        std::string failure;
        if (const ImageLibrary* library = LoadModuleFrom(file, failure)) return library;
        looked.push_back(file + " (" + failure + ")");
    }
    state.error = "The image library's module \"" + std::string(kImageModuleFile) +
                  "\" could not be loaded, so stills, image sequences and written pictures cannot be read. Looked for:";
    for (const std::string& file : looked) state.error += " " + file + ";";
    state.error += " reinstall the player so that the module sits beside it.";
    return nullptr;
}

}  // namespace

const ImageLibrary* LoadedImageLibrary(std::string* error) {
    ModuleLoad& state = ModuleLoadState();
    // Pairs with the release store below, so a thread that sees the pointer also sees the object
    // built behind it.
    if (const ImageLibrary* library = state.library.load(std::memory_order_acquire)) return library;
    std::lock_guard<std::mutex> guard(state.mutex);
    // Of two threads arriving together, the second waits for the lock, finds `tried` set and takes
    // the first one's result.
    if (!state.tried) {
        state.tried = true;
        state.library.store(LoadModuleOnce(state), std::memory_order_release);
    }
    const ImageLibrary* library = state.library.load(std::memory_order_relaxed);
    if (!library && error) *error = state.error;
    return library;
}

const char* ImageLibraryBuiltVersion() { return DOVRANE_IMAGE_LIBRARY_VERSION; }

std::unique_ptr<ImageReader> OpenImageFile(const std::string& path, std::string& error) {
    if (const std::string rule = ImageFileGuardRefusal(path); !rule.empty()) {
        error = DamagedPictureText(path, rule);
        return nullptr;
    }
    const ImageLibrary* library = LoadedImageLibrary(&error);
    return library ? library->Open(path, error) : nullptr;
}

namespace detail {

void UseImageModuleFileForTest(const std::string& path) {
    ModuleLoad& state = ModuleLoadState();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Only the first load reads this; once `tried` is set, a new path changes nothing.
    state.own_file = path;
}

}  // namespace detail
