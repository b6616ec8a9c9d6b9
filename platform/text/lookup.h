// Font lookup: the one place that asks the system which file draws a face
// name, and which files stand in for the characters a face lacks. One
// implementation per platform, chosen by the build: lookup_fontconfig.cpp
// (fontconfig), lookup_windows.cpp (DirectWrite).
//
// A name the system does not know still finds a face (its substitute for
// it); the caller tells the two apart with family_of_file().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bouton::platform::detail::lookup {

// A face file found for a request.
struct Match {
    bool found = false;
    std::string file;
    long index = 0;       // face index inside the file
    bool bold = false;    // the face is really bold
    bool italic = false;  // the face is really italic or oblique
};

// The faces that stand in for characters a font lacks, best first, with the
// characters each covers.
class Fallbacks {
public:
    virtual ~Fallbacks() = default;
    // Face i of the list (file, index and real style).
    virtual const Match& face(std::size_t i) const { return faces_[i]; }
    std::size_t size() const { return faces_.size(); }
    // Whether face i has a glyph for code point cp.
    virtual bool covers(std::size_t i, std::uint32_t cp) const = 0;

protected:
    mutable std::vector<Match> faces_;  // mutable: a list may locate its files on first need
};

// The face file for a family with the wanted weight and slant. An empty
// family is the default face.
Match find_face(std::string_view family, bool bold, bool italic);

// The fallback faces for the same request, without `matched` itself; never
// null.
std::shared_ptr<const Fallbacks> fallbacks(std::string_view family, bool bold, bool italic, const Match& matched);

// The family name a face file gives itself; empty when it cannot be read.
std::string family_of_file(const std::string& file);

// Lets go of the system's font configuration until the next lookup (what
// was found stays valid).
void release();

// The words the no-font warning uses for the system's font configuration.
const char* no_font_hint();

}  // namespace bouton::platform::detail::lookup
