// libFuzzer target for the file kind probe: any bytes as a file's head, as a
// file's whole content and as a path text. Nothing may crash, read out of
// bounds or hang, and the answers must stay inside their tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "media/readers/file_kind.h"
#include "media/readers/file_kind_helpers.h"

namespace {

std::string g_folder;
std::string g_file;

void RemoveProbeFile() {
    ::unlink(g_file.c_str());
    ::rmdir(g_folder.c_str());
}

// One private file that every input is written to before it is probed
// (TMPDIR on a RAM disk makes the run much faster).
const std::string& ProbeFile() {
    if (g_file.empty()) {
        const char* base = std::getenv("TMPDIR");
        g_folder = std::string(base && *base ? base : "/tmp") + "/file-kind-fuzz-XXXXXX";
        if (!::mkdtemp(g_folder.data())) std::abort();
        g_file = g_folder + "/probe.mov";
        std::atexit(RemoveProbeFile);
    }
    return g_file;
}

void WriteProbeFile(const uint8_t* data, std::size_t size) {
    const int fd = ::open(ProbeFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote <= 0) std::abort();
        done += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const FileKind kind = FileKindOfHead(data, size);
    Check(static_cast<int32_t>(kind) >= 0 && static_cast<int32_t>(kind) <= 12);
    Check(FileKindOfHead(data, size < FileHead::kCapacity ? size : FileHead::kCapacity) == kind);

    WriteProbeFile(data, size);
    bool opened = false;
    const FileKindProbe probe = ProbeFileKind(ProbeFile(), opened);
    Check(opened);
    Check(probe.empty == (size == 0));
    (void)FileKindNoticeText(probe, ProbeFile());

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string extension = LowerCaseExtensionOf(text);
    (void)FileKindFromExtension(extension);
    (void)IsWebAddress(text);
    (void)IsSwfPath(text);
    (void)NotReadableText(text);
    for (int32_t verdict = 0; verdict <= 4; ++verdict) {
        for (int32_t refusal = 0; refusal <= 3; ++refusal) {
            FileKindProbe made;
            made.verdict = static_cast<FileKindVerdict>(verdict);
            made.refusal = static_cast<MediaPathRefusal>(refusal);
            made.content_kind = kind;
            (void)FileKindNoticeText(made, text);
        }
    }
    return 0;
}
