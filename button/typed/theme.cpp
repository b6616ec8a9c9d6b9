// Themes: style sheets parsed once into rules, and the cascade that gives a
// button's state its values. Windows keep the sheet they were given; every
// typed button of the window is restyled from it, now and when made later.
#include "typed.h"

#include "css.h"
#include "look.h"
#include "core/diagnostics.h"
#include "core/state.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace bouton {

namespace css {

void overlay(Values& base, const Values& top) {
    detail::accumulate(base.style, top.style);
    if (top.cursor) base.cursor = top.cursor;
    if (top.transition_ms) base.transition_ms = top.transition_ms;
    if (top.border_none) base.border_none = top.border_none;
    if (!top.families.empty()) base.families = top.families;
    if (top.style.skin) base.skin_path = top.skin_path;
}

namespace {
bool matches(const Selector& s, const std::vector<std::string>& classes, const std::string& id, unsigned pseudo) {
    if ((s.pseudo & pseudo) != s.pseudo) return false;
    for (const std::string& i : s.ids)
        if (i != id) return false;
    for (const std::string& c : s.classes)
        if (std::find(classes.begin(), classes.end(), c) == classes.end()) return false;
    return true;
}
}  // namespace

Values cascade(const Sheet& sheet, const std::vector<std::string>& classes, const std::string& id, unsigned pseudo,
               unsigned required) {
    Values out;
    for (const Rule& r : sheet.rules)
        if ((r.selector.pseudo & required) == required && matches(r.selector, classes, id, pseudo))
            overlay(out, *r.values);
    return out;
}

void add_skip(Sheet& sheet, Skip skip) {
    const auto later = [&](const auto& k) { return k.line > skip.line || (k.line == skip.line && k.column > skip.column); };
    sheet.notes.insert(std::find_if(sheet.notes.begin(), sheet.notes.end(), later),
                       SheetSkip{sheet.origin, skip.line, skip.column, skip.message});
    sheet.skips.insert(std::find_if(sheet.skips.begin(), sheet.skips.end(), later), std::move(skip));
}

}  // namespace css

namespace {

std::string folder_of(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return "";
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

void report_skips(const css::Sheet& sheet) {
    if (!diagnostics_on()) return;
    for (const css::Skip& s : sheet.skips)
        diagnostic("Theme", sheet.origin + ":" + std::to_string(s.line) + ":" + std::to_string(s.column) + ": " +
                                s.message);
}

// A family list resolved to the first installed family. Generic names
// (serif, monospace, ...) stand for the face fontconfig picks for them.
// When none is installed, the first is kept: the face loaded for it
// (`used`) stands in, as it does for Style::font.
struct FamilyChoice {
    std::string font;
    bool installed = true;
    std::string used;
};
FamilyChoice choose_family(const std::vector<std::string>& families) {
    std::string first_used;
    for (const std::string& f : families) {
        const std::string lower = platform::lower_case(f);
        if (lower == "sans-serif" || lower == "system-ui" || lower == "ui-sans-serif") return {"", true, ""};
        std::string used;
        if (font_installed(f, &used)) return {f, true, ""};
        if (&f == &families.front()) first_used = used;
        if ((lower == "serif" || lower == "monospace" || lower == "cursive" || lower == "fantasy" ||
             lower == "ui-serif" || lower == "ui-monospace") &&
            !used.empty())
            return {used, true, ""};
    }
    return {families.front(), false, first_used};
}

// What needs the runtime: font families and skin pictures, resolved once
// per sheet when it is first applied. A font-family none of whose faces is
// installed still applies, with the face that stands in (as Style::font
// does), and is listed with the skips.
void resolve(css::Sheet& sheet) {
    if (sheet.resolved || !platform::running()) return;
    sheet.resolved = true;
    std::map<std::string, FamilyChoice> choices;
    const auto choose = [&](const std::vector<std::string>& families) -> const FamilyChoice& {
        std::string key;
        for (const std::string& f : families) key += f + '\n';
        auto it = choices.find(key);
        if (it == choices.end()) it = choices.emplace(key, choose_family(families)).first;
        return it->second;
    };
    for (const css::FamilyList& l : sheet.family_lists) {
        const FamilyChoice& c = choose(l.families);
        if (c.installed) continue;
        std::string message = "font-family: " + detail::font_not_installed(c.font, c.used);
        if (l.families.size() > 1) message += " (no other face of the list is installed)";
        if (diagnostics_on())
            diagnostic("Theme", sheet.origin + ":" + std::to_string(l.line) + ":" + std::to_string(l.column) + ": " + message);
        css::add_skip(sheet, {l.line, l.column, std::move(message)});
    }
    for (css::Rule& r : sheet.rules) {
        css::Values& v = *r.values;
        if (!v.families.empty()) v.style.font = choose(v.families).font;
        if (!v.skin_path.empty() && v.style.skin && !v.style.skin->picture.valid()) {
            auto picture = Picture::load(v.skin_path);
            if (picture) {
                v.style.skin->picture = *picture;
            } else {
                if (diagnostics_on()) diagnostic("Theme", sheet.origin + ": border-image: " + picture.status().message);
                v.style.skin.reset();
            }
            v.skin_path.clear();
        }
    }
}

struct WindowTheme {
    std::shared_ptr<css::Sheet> sheet;
    std::int64_t focus = -1;  // the focused button the looks were last made for
    bool keys_used = false;   // and whether the keyboard had been used (the focus indicator shows)
};

std::map<platform::Number, WindowTheme>& window_themes() {
    // Never destroyed: windows and buttons kept in statics may go after it would.
    static auto* themes = new std::map<platform::Number, WindowTheme>;
    return *themes;
}

std::map<std::int64_t, Button*>& live_buttons() {
    static auto* buttons = new std::map<std::int64_t, Button*>;
    return *buttons;
}

}  // namespace

// ------------------------------------------------------------------ Theme

std::string SheetSkip::to_string() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

Theme::Theme() : sheet_(std::make_shared<css::Sheet>()) {}

Result<Theme> Theme::parse(std::string_view text, std::string_view origin, std::string_view folder) {
    auto sheet = std::make_shared<css::Sheet>();
    if (Status s = css::parse(text, std::string(origin), std::string(folder), *sheet); !s) return s;
    for (const css::Skip& k : sheet->skips) sheet->notes.push_back({sheet->origin, k.line, k.column, k.message});
    report_skips(*sheet);
    resolve(*sheet);  // fonts checked now when the runtime runs, else when first applied
    return detail::Themes::make_theme(std::move(sheet));
}

Result<Theme> Theme::load(std::string_view path) {
    const std::string name(path);
    std::error_code error;
    const std::filesystem::file_status kind = std::filesystem::status(name, error);
    if (!error && std::filesystem::is_directory(kind))
        return Status::failure(Error::FileError, "cannot read \"" + name + "\": it is a folder, not a style sheet");
    std::ifstream in(name, std::ios::binary);
    if (!in) return Status::failure(Error::FileError, "cannot open \"" + name + "\": " + std::strerror(errno));
    // Read up to the limit, not to the size the file claims: a pipe or a
    // device has none.
    std::string text;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<std::size_t>(in.gcount()));
        if (text.size() > css::kMaxSheetBytes) {
            std::uintmax_t size = 0;
            const bool known = std::filesystem::is_regular_file(kind) &&
                               (size = std::filesystem::file_size(name, error), !error) && size >= text.size();
            return css::too_large(name, known ? size : text.size(), !known);
        }
    }
    if (in.bad()) return Status::failure(Error::FileError, "cannot read \"" + name + "\"");
    return parse(text, name, folder_of(name));
}

const std::vector<SheetSkip>& Theme::skipped() const { return sheet_->notes; }

std::size_t Theme::rule_count() const { return sheet_->rules.size(); }

Style Theme::style_for(State state, std::string_view classes, std::string_view id, bool focused, bool disabled) const {
    resolve(*sheet_);
    std::vector<std::string> list;
    std::istringstream words{std::string(classes)};
    for (std::string w; words >> w;) list.push_back(w);
    unsigned pseudo = state == State::Hovered ? css::kHover : state == State::Pressed ? css::kHover | css::kActive : 0;
    if (focused) pseudo |= css::kAnyFocus;
    if (disabled) pseudo |= css::kDisabled;
    const css::Values v = css::cascade(*sheet_, list, std::string(id), pseudo);
    Style s = v.style;
    if (v.border_none.value_or(false) && s.fill && !s.border_top)
        s.border_top = s.border_bottom = s.border_left = s.border_right = s.fill;
    return s;
}

// ------------------------------------------------------------------ windows

Status Window::set_theme(const Theme& theme) {
    if (!is_open()) return detail::window_not_open();
    detail::Themes::set_sheet(number_, theme.rule_count() ? detail::Themes::theme_sheet(theme) : nullptr);
    return detail::Themes::restyle_window(number_);
}

namespace detail {

Theme Themes::make_theme(std::shared_ptr<css::Sheet> sheet) {
    Theme t;
    t.sheet_ = std::move(sheet);
    return t;
}

const css::Sheet* Themes::sheet_of(platform::Number window) {
    const auto it = window_themes().find(window);
    return it == window_themes().end() ? nullptr : it->second.sheet.get();
}

void Themes::set_sheet(platform::Number window, std::shared_ptr<css::Sheet> sheet) {
    if (!sheet) {
        window_themes().erase(window);
        return;
    }
    resolve(*sheet);
    WindowTheme& w = window_themes()[window];
    w.sheet = std::move(sheet);
    w.focus = window_keys(window).focus;
    w.keys_used = window_keys(window).keys_used;
}

void Themes::track(Button* button) { live_buttons()[button->number()] = button; }

void Themes::untrack(Button* button) {
    const auto it = live_buttons().find(button->number());
    if (it != live_buttons().end() && it->second == button) live_buttons().erase(it);
}

Status Themes::restyle_window(platform::Number window) {
    // Restyling paints; a click handler cannot run meanwhile, but collect
    // first all the same so that the map may change under nothing.
    std::vector<Button*> buttons;
    for (const auto& [number, button] : live_buttons())
        if (button->window_ == window) buttons.push_back(button);
    Status out;
    for (Button* b : buttons)
        if (Status s = b->restyle(); !s && out) out = s;
    return out;
}

void Themes::after_event() {
    for (auto& [window, theme] : window_themes()) {
        if (!(theme.sheet->pseudo_used & css::kAnyFocus)) continue;
        // The focus moved, or the keyboard's first use showed its indicator
        // (:focus-visible).
        const std::int64_t focus = window_keys(window).focus;
        const bool keys_used = window_keys(window).keys_used;
        if (focus == theme.focus && keys_used == theme.keys_used) continue;
        const std::int64_t before = std::exchange(theme.focus, focus);
        theme.keys_used = keys_used;
        std::vector<std::int64_t> changed{before};
        if (focus != before) changed.push_back(focus);
        for (const std::int64_t n : changed) {
            const auto it = live_buttons().find(n);
            if (it != live_buttons().end() && it->second->window_ == window) it->second->restyle();
        }
    }
}

Status Themes::repaint_button(std::int64_t number) {
    const auto it = live_buttons().find(number);
    if (it == live_buttons().end()) return {};
    return it->second->repaint();
}

}  // namespace detail

}  // namespace bouton
