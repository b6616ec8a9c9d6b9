// Face files read with pread() (file_stream.h).
#include "file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bouton::platform::detail::text {
namespace {

// Owns the descriptor; rec, in the base, is what FreeType reads through.
struct PosixStream final : FileStream {
    int fd = -1;
    ~PosixStream() override {
        if (fd >= 0) ::close(fd);
    }
};

unsigned long read_stream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    const int fd = static_cast<int>(stream->descriptor.value);
    // FreeType asks for a seek with count 0; it is accepted only within the file.
    if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: nonzero refuses it
    unsigned long done = 0;
    while (done < count) {
        // pread reads at an absolute offset, so no file position is shared between reads.
        // Interrupted reads are retried, and end of file or an error stops the loop with a short
        // count.
        const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

// The descriptor is left to ~PosixStream.
void close_stream(FT_Stream) {}  // the descriptor is closed with the stream

}  // namespace

std::unique_ptr<FileStream> open_stream(const std::string& file) {
    auto stream = std::make_unique<PosixStream>();
    stream->fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // A nullptr return destroys the stream, and its destructor closes the descriptor.
    if (stream->fd < 0) return nullptr;
    struct stat st {};
    // Only regular, non-empty files of at most 0xFFFFFFFF bytes are kept. rec.size is what
    // read_stream checks seeks against.
    if (::fstat(stream->fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull)
        return nullptr;
    stream->rec.size = static_cast<unsigned long>(st.st_size);
    stream->rec.descriptor.value = stream->fd;
    stream->rec.read = read_stream;
    stream->rec.close = close_stream;
    return stream;
}

}  // namespace bouton::platform::detail::text
