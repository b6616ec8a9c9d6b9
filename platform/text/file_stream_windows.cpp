// Face files read with ReadFile at an offset (file_stream.h); names are
// UTF-8, opened through their UTF-16 form.
#include "file_stream.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace bouton::platform::detail::text {
namespace {

// Owns the handle that rec.descriptor.pointer refers to.
struct WindowsStream final : FileStream {
    HANDLE file = INVALID_HANDLE_VALUE;
    ~WindowsStream() override {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
};

unsigned long read_stream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    HANDLE file = stream->descriptor.pointer;
    // The same seek rule as the POSIX reader: a count of 0 is accepted only within the file.
    if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: nonzero refuses it
    unsigned long done = 0;
    while (done < count) {
        OVERLAPPED at{};
        const unsigned long long position = static_cast<unsigned long long>(offset) + done;
        // Each read carries its own 64-bit position in the OVERLAPPED, split into low and high
        // halves, so reads do not depend on a shared file pointer.
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD n = 0;
        // A failed call or zero bytes (end of file) ends the loop, and the bytes read so far are
        // returned.
        if (!ReadFile(file, buffer + done, static_cast<DWORD>(count - done), &n, &at) || n == 0) break;
        done += n;
    }
    return done;
}

void close_stream(FT_Stream) {}  // the handle is closed with the stream

}  // namespace

std::unique_ptr<FileStream> open_stream(const std::string& file) {
    // This first call only measures. With MB_ERR_INVALID_CHARS it returns 0 for invalid UTF-8, and
    // for an empty name, and both give nullptr. Passing file.size() converts no terminator; the
    // wstring supplies its own.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, file.data(), static_cast<int>(file.size()),
                                      nullptr, 0);
    if (n <= 0) return nullptr;
    std::wstring name(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, file.data(), static_cast<int>(file.size()), name.data(), n);
    auto stream = std::make_unique<WindowsStream>();
    // Shared read and delete access let others read or delete the file while it is open.
    stream->file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (stream->file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER size{};
    // FILE_TYPE_DISK turns away pipes and devices. The size limits match the POSIX reader, and a
    // nullptr return closes the handle through ~WindowsStream.
    if (GetFileType(stream->file) != FILE_TYPE_DISK || !GetFileSizeEx(stream->file, &size) || size.QuadPart <= 0 ||
        size.QuadPart > 0xFFFFFFFFll)
        return nullptr;
    stream->rec.size = static_cast<unsigned long>(size.QuadPart);
    // read_stream takes the handle back from descriptor.pointer.
    stream->rec.descriptor.pointer = stream->file;
    stream->rec.read = read_stream;
    stream->rec.close = close_stream;
    return stream;
}

}  // namespace bouton::platform::detail::text
