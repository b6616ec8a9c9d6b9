// Font lookup through DirectWrite, over the system font collection.
//
// A family name finds its family (case does not matter), and the family
// its face nearest to the wanted weight and slant. The generic names
// (sans-serif, serif, monospace) and names the system does not have go to
// the first installed family of a short list, as fontconfig substitutes on
// other systems. The fallback list is every other family's nearest face:
// those known to cover many scripts first, then the rest in the
// collection's order; each answers for its characters with
// IDWriteFont::HasCharacter, and its file is looked up only when a
// character makes it needed. Files are the faces' local paths, in UTF-8.
#include "lookup.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dwrite.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <utility>

namespace bouton::platform::detail::lookup {
namespace {

// Holds one COM reference.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    Ref(const Ref& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    Ref& operator=(Ref o) {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ref() {
        if (p_) p_->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T** out() {
        *this = Ref();
        return &p_;
    }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(const wchar_t* text, std::size_t length) {
    if (length == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
    return out;
}

// The first installed family of each generic name; the first of the
// sans-serif list also stands in for names the system does not have.
const wchar_t* const kSans[] = {L"Segoe UI", L"Arial", L"Tahoma", L"Microsoft Sans Serif", L"Verdana",
                                L"DejaVu Sans", L"Liberation Sans"};
const wchar_t* const kSerif[] = {L"Times New Roman", L"Georgia", L"Cambria", L"DejaVu Serif", L"Liberation Serif"};
const wchar_t* const kMono[] = {L"Consolas", L"Courier New", L"Lucida Console", L"DejaVu Sans Mono",
                                L"Liberation Mono"};
// Families that cover many scripts or symbols, tried first for characters
// a font lacks.
const wchar_t* const kWideCoverage[] = {
    L"Segoe UI", L"Arial", L"Tahoma", L"Segoe UI Symbol", L"Segoe UI Emoji", L"Segoe UI Historic", L"Nirmala UI",
    L"Leelawadee UI", L"Ebrima", L"Gadugi", L"Myanmar Text", L"Javanese Text", L"Mongolian Baiti",
    L"Microsoft Himalaya", L"Microsoft New Tai Lue", L"Microsoft Tai Le", L"Microsoft Yi Baiti", L"Sylfaen",
    L"Yu Gothic UI", L"Meiryo UI", L"Malgun Gothic", L"Microsoft YaHei UI", L"Microsoft JhengHei UI", L"SimSun",
    L"MS Gothic", L"Cambria Math", L"DejaVu Sans"};

struct System {
    std::mutex mutex;
    Ref<IDWriteFactory> factory;
    Ref<IDWriteFontCollection> collection;
    bool failed = false;
    // The family of every file a lookup returned, for family_of_file().
    std::map<std::string, std::string> families;
};

System& system_fonts() {
    static System s;
    return s;
}

IDWriteFontCollection* collection(System& s) {
    if (s.collection || s.failed) return s.collection.get();
    if (!s.factory && FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                                 reinterpret_cast<IUnknown**>(s.factory.out())))) {
        s.failed = true;
        return nullptr;
    }
    if (FAILED(s.factory->GetSystemFontCollection(s.collection.out(), FALSE))) s.failed = true;
    return s.collection.get();
}

Ref<IDWriteFontFamily> family_named(IDWriteFontCollection* fonts, const wchar_t* name) {
    UINT32 index = 0;
    BOOL exists = FALSE;
    Ref<IDWriteFontFamily> family;
    if (SUCCEEDED(fonts->FindFamilyName(name, &index, &exists)) && exists) fonts->GetFontFamily(index, family.out());
    return family;
}

template <std::size_t N>
Ref<IDWriteFontFamily> first_installed(IDWriteFontCollection* fonts, const wchar_t* const (&names)[N]) {
    for (const wchar_t* name : names)
        if (auto family = family_named(fonts, name)) return family;
    // Nothing of the list: the collection's first family.
    Ref<IDWriteFontFamily> family;
    if (fonts->GetFontFamilyCount() > 0) fonts->GetFontFamily(0, family.out());
    return family;
}

bool same_name(std::string_view a, const char* b) {
    const std::size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// The family a request names, or the system's stand-in for it.
Ref<IDWriteFontFamily> family_for(IDWriteFontCollection* fonts, std::string_view name) {
    if (same_name(name, "serif")) return first_installed(fonts, kSerif);
    if (same_name(name, "monospace")) return first_installed(fonts, kMono);
    if (!name.empty() && !same_name(name, "sans-serif") && !same_name(name, "sans")) {
        const std::wstring w = wide(name);
        if (auto family = family_named(fonts, w.c_str())) return family;
    }
    return first_installed(fonts, kSans);
}

std::string family_name(IDWriteFontFamily* family) {
    Ref<IDWriteLocalizedStrings> names;
    if (!family || FAILED(family->GetFamilyNames(names.out()))) return {};
    UINT32 index = 0;
    BOOL exists = FALSE;
    if (FAILED(names->FindLocaleName(L"en-us", &index, &exists)) || !exists) index = 0;
    UINT32 length = 0;
    if (names->GetCount() == 0 || FAILED(names->GetStringLength(index, &length))) return {};
    std::wstring text(length + 1, L'\0');
    if (FAILED(names->GetString(index, text.data(), length + 1))) return {};
    return narrow(text.c_str(), length);
}

// The face of a family nearest to the wanted style, with its real style.
Ref<IDWriteFont> nearest(IDWriteFontFamily* family, bool bold, bool italic, Match& m) {
    Ref<IDWriteFont> font;
    if (!family || FAILED(family->GetFirstMatchingFont(bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL,
                                                       DWRITE_FONT_STRETCH_NORMAL,
                                                       italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL,
                                                       font.out())))
        return {};
    // A simulated style is drawn from the plain file: the renderer fakes it
    // itself, as it does for fontconfig's synthetic styles.
    const DWRITE_FONT_SIMULATIONS simulated = font->GetSimulations();
    m.bold = font->GetWeight() >= DWRITE_FONT_WEIGHT_SEMI_BOLD && !(simulated & DWRITE_FONT_SIMULATIONS_BOLD);
    m.italic = font->GetStyle() != DWRITE_FONT_STYLE_NORMAL && !(simulated & DWRITE_FONT_SIMULATIONS_OBLIQUE);
    return font;
}

// The local file behind a face, and the face's index in it.
bool locate(IDWriteFont* font, Match& m) {
    Ref<IDWriteFontFace> face;
    if (FAILED(font->CreateFontFace(face.out()))) return false;
    UINT32 count = 1;
    Ref<IDWriteFontFile> file;
    if (FAILED(face->GetFiles(&count, file.out())) || !file) return false;
    const void* key = nullptr;
    UINT32 key_size = 0;
    Ref<IDWriteFontFileLoader> loader;
    if (FAILED(file->GetReferenceKey(&key, &key_size)) || FAILED(file->GetLoader(loader.out()))) return false;
    Ref<IDWriteLocalFontFileLoader> local;
    if (FAILED(loader->QueryInterface(__uuidof(IDWriteLocalFontFileLoader), reinterpret_cast<void**>(local.out()))))
        return false;  // a face that is no file on disk (a font in memory)
    UINT32 length = 0;
    if (FAILED(local->GetFilePathLengthFromKey(key, key_size, &length)) || length == 0) return false;
    std::wstring path(length + 1, L'\0');
    if (FAILED(local->GetFilePathFromKey(key, key_size, path.data(), length + 1))) return false;
    m.file = narrow(path.c_str(), length);
    m.index = static_cast<long>(face->GetIndex());
    m.found = true;
    return true;
}

class DWriteFallbacks final : public Fallbacks {
public:
    bool covers(std::size_t i, std::uint32_t cp) const override {
        BOOL exists = FALSE;
        return SUCCEEDED(fonts_[i]->HasCharacter(cp, &exists)) && exists && locate_once(i);
    }
    const Match& face(std::size_t i) const override {
        locate_once(i);
        return faces_[i];
    }

    void add(Ref<IDWriteFont> font, Match style) {
        fonts_.push_back(std::move(font));
        faces_.push_back(std::move(style));
        located_.push_back(false);
    }

private:
    bool locate_once(std::size_t i) const {
        if (!located_[i]) {
            located_[i] = true;
            std::lock_guard<std::mutex> lock(system_fonts().mutex);
            locate(fonts_[i].get(), faces_[i]);
        }
        return faces_[i].found;
    }

    std::vector<Ref<IDWriteFont>> fonts_;
    mutable std::vector<bool> located_;
};

}  // namespace

Match find_face(std::string_view family, bool bold, bool italic) {
    System& s = system_fonts();
    std::lock_guard<std::mutex> lock(s.mutex);
    Match m;
    IDWriteFontCollection* fonts = collection(s);
    if (!fonts) return m;
    Ref<IDWriteFontFamily> chosen = family_for(fonts, family);
    Ref<IDWriteFont> font = nearest(chosen.get(), bold, italic, m);
    if (!font || !locate(font.get(), m)) return Match{};
    s.families[m.file] = family_name(chosen.get());
    return m;
}

std::shared_ptr<const Fallbacks> fallbacks(std::string_view family, bool bold, bool italic, const Match&) {
    auto chain = std::make_shared<DWriteFallbacks>();
    System& s = system_fonts();
    std::lock_guard<std::mutex> lock(s.mutex);
    IDWriteFontCollection* fonts = collection(s);
    if (!fonts) return chain;
    // The font's own family is not its own fallback.
    Ref<IDWriteFontFamily> own = family_for(fonts, family);
    const std::string own_name = family_name(own.get());
    std::vector<bool> taken(fonts->GetFontFamilyCount(), false);
    auto add = [&](UINT32 index) {
        if (index >= taken.size() || taken[index]) return;
        taken[index] = true;
        Ref<IDWriteFontFamily> f;
        if (FAILED(fonts->GetFontFamily(index, f.out())) || family_name(f.get()) == own_name) return;
        Match style;
        if (Ref<IDWriteFont> font = nearest(f.get(), bold, italic, style)) chain->add(std::move(font), style);
    };
    for (const wchar_t* name : kWideCoverage) {
        UINT32 index = 0;
        BOOL exists = FALSE;
        if (SUCCEEDED(fonts->FindFamilyName(name, &index, &exists)) && exists) add(index);
    }
    for (UINT32 i = 0; i < taken.size(); ++i) add(i);
    return chain;
}

std::string family_of_file(const std::string& file) {
    System& s = system_fonts();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.families.find(file);
    return it == s.families.end() ? std::string() : it->second;
}

void release() {
    // DirectWrite's shared factory keeps the system collection for every
    // process; letting ours go would only make the next lookup slower.
}

const char* no_font_hint() {
    return "DirectWrite lists no usable font in the system font collection; check the Fonts folder";
}

}  // namespace bouton::platform::detail::lookup
