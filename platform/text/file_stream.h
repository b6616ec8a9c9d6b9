// How a face reads its file: read, not mapped. FreeType maps a file it opens
// itself, and every page it touches then brings its 64 KB neighbourhood into
// the process's resident set (the kernel maps around a fault): about 250 KB
// per face for the few tables and glyphs a label needs. Read, a face costs
// what FreeType keeps of it (location and character tables, 30-50 KB).
//
// One implementation per platform: file_stream_posix.cpp (pread),
// file_stream_windows.cpp (ReadFile at an offset, UTF-8 names).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace bouton::platform::detail::text {

// A stream FreeType reads through `rec`; closes its file when destroyed.
struct FileStream {
    FT_StreamRec rec{};
    virtual ~FileStream() = default;
};

// Opens a regular, non-empty file of at most 4 GB; nullptr otherwise.
std::unique_ptr<FileStream> open_stream(const std::string& file);

}  // namespace bouton::platform::detail::text
