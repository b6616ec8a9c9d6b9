// Pinned faces (pinned.h): the faces of one directory, read with FreeType
// and matched here, and unhinted glyphs.
#include "text/pinned.h"

#include "inside.h"
#include "text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace bouton::platform::detail {

namespace {

struct PinnedFace {
    lookup::Match match;
    std::string family;                // as the file names it
    // Kept sorted so PinnedFallbacks::covers can use binary_search.
    std::vector<std::uint32_t> chars;  // the code points it has a glyph for, sorted
};

// An empty directory means nothing is pinned, and then faces is empty too.
struct Pinned {
    std::string directory;
    std::vector<PinnedFace> faces;
};

// One state for the process; pin_fonts() replaces it whole.
Pinned& pinned_state() {
    static Pinned p;
    return p;
}

// A case-insensitive comparison, byte by byte in ASCII terms.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Every face of every file of the directory, files in name order.
std::vector<PinnedFace> read_faces(const std::string& dir) {
    std::vector<PinnedFace> out;
    std::vector<std::string> files;
    std::error_code ec;
    // An unreadable or missing directory sets ec and lists nothing, so read_faces returns an empty
    // list.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path().string());
    // Sorting the paths gives the name order that makes "the first family" the same on every
    // machine.
    std::sort(files.begin(), files.end());
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return out;
    for (const std::string& file : files) {
        long count = 1;
        // count starts at 1 and becomes num_faces once face 0 is open, so every face of a
        // collection file is read.
        for (long index = 0; index < count; ++index) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, file.c_str(), index, &face) != 0) break;  // not a face file
            count = face->num_faces;
            // Bitmap-only faces and faces without a family name are left out.
            if (FT_IS_SCALABLE(face) && face->family_name) {
                PinnedFace f;
                f.match.found = true;
                f.match.file = file;
                f.match.index = index;
                f.match.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
                f.match.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
                f.family = face->family_name;
                FT_UInt glyph = 0;
                // The walk ends when FreeType returns glyph index 0, which also covers a face with
                // no characters mapped.
                for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
                    f.chars.push_back(static_cast<std::uint32_t>(c));
                std::sort(f.chars.begin(), f.chars.end());
                out.push_back(std::move(f));
            }
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(library);
    return out;
}

// The faces in order of preference for a request: its family (or the first
// family), nearest weight, then nearest slant; then the others.
std::vector<const PinnedFace*> ranked(std::string_view family, bool bold, bool italic) {
    const auto& faces = pinned_state().faces;
    std::vector<const PinnedFace*> out;
    if (faces.empty()) return out;
    // With no family of that name, the first face's family (first file by name) is the one picked.
    std::string_view wanted = faces.front().family;
    for (const PinnedFace& f : faces)
        if (same_name(f.family, family)) wanted = f.family;
    for (const PinnedFace& f : faces) out.push_back(&f);
    auto score = [&](const PinnedFace* f) {
        // Weights 4, 2 and 1 make family outrank weight and weight outrank slant: for bold upright
        // in family A, A bold scores 0, A bold italic 1, A regular 2, B bold 4; stable_sort keeps
        // file order among equal scores.
        return (same_name(f->family, wanted) ? 0 : 4) + (f->match.bold == bold ? 0 : 2) + (f->match.italic == italic ? 0 : 1);
    };
    std::stable_sort(out.begin(), out.end(), [&](const PinnedFace* a, const PinnedFace* b) { return score(a) < score(b); });
    return out;
}

class PinnedFallbacks final : public lookup::Fallbacks {
public:
    // The Match is copied, but the character list is only pointed at inside pinned_state().faces.
    void add(const PinnedFace* f) {
        faces_.push_back(f->match);
        chars_.push_back(&f->chars);
    }
    bool covers(std::size_t i, std::uint32_t cp) const override {
        return std::binary_search(chars_[i]->begin(), chars_[i]->end(), cp);
    }

private:
    std::vector<const std::vector<std::uint32_t>*> chars_;  // the pinned faces' own, which outlive any font
};

}  // namespace

// Pinning the same directory again returns at once; an empty dir unpins; a directory with no
// readable face keeps the previous pinning and sets *reason when reason is not null.
bool pin_fonts(std::string_view dir, std::string* reason) {
    const std::string wanted(dir);
    Pinned& p = pinned_state();
    if (wanted == p.directory) return true;
    std::vector<PinnedFace> faces;
    if (!wanted.empty()) {
        faces = read_faces(wanted);
        if (faces.empty()) {
            if (reason) *reason = "no font file could be read in \"" + wanted + "\"";
            return false;
        }
    }
    // Runs before p.faces is replaced, because PinnedFallbacks point into the old faces' character
    // lists.
    shutdown_fonts();  // faces, glyphs and lines of the previous faces go first
    p.directory = wanted;
    p.faces = std::move(faces);
    return true;
}

const std::string& pinned_fonts() { return pinned_state().directory; }

namespace text {
// Hinting is off whenever any directory is pinned.
bool hinted() { return pinned_state().directory.empty(); }
}  // namespace text

namespace pinned {

lookup::Match find_face(std::string_view family, bool bold, bool italic) {
    const auto faces = ranked(family, bold, italic);
    // found is false when nothing is pinned; otherwise the best ranked face wins, so any name
    // finds some face.
    return faces.empty() ? lookup::Match{} : faces.front()->match;
}

std::shared_ptr<const lookup::Fallbacks> fallbacks(std::string_view family, bool bold, bool italic,
                                                   const lookup::Match& matched) {
    auto chain = std::make_shared<PinnedFallbacks>();
    for (const PinnedFace* f : ranked(family, bold, italic))
        if (!(matched.found && f->match.file == matched.file && f->match.index == matched.index)) chain->add(f);
    return chain;
}

}  // namespace pinned

}  // namespace bouton::platform::detail
