// The style sheet parser: rules, selectors and declarations from the
// tokens; each declaration's value goes to its property's handler
// (sheet_properties.cpp).
//
// Structure errors (an unterminated comment or string, a block left open, a
// stray '}', nesting too deep, a rule without a block) fail the whole sheet
// with the origin, line and column, so that a sheet being edited never
// half-applies. As in CSS, a declaration with an unknown property or a bad
// value is skipped, and a rule whose selector we cannot match is skipped;
// each skip is kept with where and why.
#include "css.h"

#include "core/diagnostics.h"

#include <algorithm>
#include <utility>

namespace bouton::css {

// ASCII only: 'A'..'Z' become lower case, every other byte, UTF-8 included, is kept as it is.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

namespace {

// `at` is an offset into the decoded input; parse() turns it into a line and column with where().
struct Failure {
    std::size_t at = 0;
    std::string message;
};

// Reads the tokens in one pass with one token of lookahead; the first structure error is stored in
// failure_ and every reader returns false so run() stops at once.
class Parser {
public:
    Parser(const Input& input, Sheet& sheet, std::string folder)
        : input_(input), cursor_{&input.text}, sheet_(sheet), folder_(std::move(folder)) {
        // Reads the first token now so peek() is valid before run() starts.
        next_ = next_token(cursor_);
    }

    std::optional<Failure> run();

private:
    // One token of lookahead: the tokens are made as the parser goes.
    const Token& peek() const { return next_; }
    // References from peek() point at next_, which this replaces; callers read what they need from
    // them before calling take().
    Token take() {
        Token t = std::move(next_);
        next_ = next_token(cursor_);
        return t;
    }

    // Records a non-fatal skip with its line and column; parsing goes on.
    void note_skip(std::size_t at, std::string message) {
        const auto [line, column] = where(input_, at);
        sheet_.skips.push_back({line, column, std::move(message)});
    }

    // One component value; a block or function reads up to its closing token.
    bool read_component(Node& out, int depth);
    bool read_block(Node& out, Tok close, int depth);

    bool read_at_rule();
    bool read_qualified_rule();
    void read_declarations(Node& block, const std::vector<Selector>& selectors);
    std::optional<std::vector<Selector>> read_selectors(const std::vector<Node>& prelude, std::size_t at);

    const Input& input_;
    TokenCursor cursor_;
    Token next_;
    Sheet& sheet_;
    std::string folder_;
    std::optional<Failure> failure_;
    // Counts the rules added across the whole sheet; it breaks specificity ties in parse()'s sort.
    std::size_t order_ = 0;
};

// Any closing token other than '}' and ')' is shown as ']'.
const char* closing_text(Tok close) { return close == Tok::RightBrace ? "}" : close == Tok::RightParen ? ")" : "]"; }

// Depth is checked first, so a sheet nested past kMaxNesting fails at its opening token; children
// are read until `close`, and reaching the end first fails at the opener's offset.
bool Parser::read_block(Node& out, Tok close, int depth) {
    if (depth > kMaxNesting) {
        failure_ = Failure{out.token.at, "blocks and functions nest deeper than " + std::to_string(kMaxNesting) +
                                             " levels"};
        return false;
    }
    for (;;) {
        const Token& t = peek();
        if (t.type == close) {
            take();
            return true;
        }
        if (t.type == Tok::End) {
            const char* open = close == Tok::RightBrace ? "{" : close == Tok::RightParen ? "(" : "[";
            // A function token names itself, e.g. "this 'rgb(' is never closed".
            failure_ = Failure{out.token.at, std::string("this '") + (out.token.type == Tok::Function ? out.token.text + "(" : open) +
                                                 "' is never closed (a '" + closing_text(close) + "' is missing)"};
            return false;
        }
        Node child;
        if (!read_component(child, depth + 1)) return false;
        out.children.push_back(std::move(child));
    }
}

// Bad comments and strings fail the sheet; an opening brace, parenthesis, bracket or function
// reads its whole block, one level deeper.
bool Parser::read_component(Node& out, int depth) {
    out.token = take();
    const Token& t = out.token;
    switch (t.type) {
    case Tok::BadComment: failure_ = Failure{t.at, "this comment is never closed (a '*/' is missing)"}; return false;
    case Tok::BadString: failure_ = Failure{t.at, "this string is never closed (a quote is missing before the end of the line)"}; return false;
    case Tok::LeftBrace: return read_block(out, Tok::RightBrace, depth);
    case Tok::LeftParen:
    case Tok::Function: return read_block(out, Tok::RightParen, depth);
    case Tok::LeftBracket: return read_block(out, Tok::RightBracket, depth);
    default: return true;
    }
}

// Returns failure_ at the end of the input, which stays empty when nothing failed.
std::optional<Failure> Parser::run() {
    for (;;) {
        const Token& t = peek();
        switch (t.type) {
        case Tok::End: return failure_;
        case Tok::Whitespace:
        case Tok::CDO:
        // The HTML comment marks '<!--' and '-->' are passed over at the top level, as CSS allows.
        case Tok::CDC: take(); continue;
        case Tok::BadComment:
        case Tok::BadString: {
            Node ignored;
            // read_component() sets failure_ for these two tokens, which is then returned.
            read_component(ignored, 0);
            return failure_;
        }
        // A '}' at the top level has no block to close.
        case Tok::RightBrace: return Failure{t.at, "this '}' closes no block"};
        case Tok::AtKeyword:
            if (!read_at_rule()) return failure_;
            continue;
        default:
            if (!read_qualified_rule()) return failure_;
            continue;
        }
    }
}

// An at-rule runs to a ';', the end of the input, or the end of its first '{...}' block; either
// way it is then skipped.
bool Parser::read_at_rule() {
    const Token at = take();
    for (;;) {
        const Token& t = peek();
        if (t.type == Tok::Semicolon) {
            take();
            break;
        }
        // An at-rule cut off by the end of the input is still skipped without failing the sheet.
        if (t.type == Tok::End) break;
        if (t.type == Tok::RightBrace) {
            failure_ = Failure{t.at, "this '}' closes no block"};
            return false;
        }
        Node child;
        if (!read_component(child, 1)) return false;
        if (child.is_block(Tok::LeftBrace)) break;
    }
    // Every at-rule is skipped; only @charset, in any case, is skipped without a note.
    if (lower(at.text) != "charset") note_skip(at.at, "@" + at.text + " is not supported; the at-rule is skipped");
    return true;
}

// Gathers the prelude up to the first '{...}' block; a selector that cannot be matched skips only
// this rule (true is still returned), while a structure error fails the sheet.
bool Parser::read_qualified_rule() {
    const std::size_t start = peek().at;
    std::vector<Node> prelude;
    for (;;) {
        const Token& t = peek();
        if (t.type == Tok::End) {
            // Reported at the rule's first token, not at the end of the input.
            failure_ = Failure{start, "this selector has no '{ ... }' block of declarations"};
            return false;
        }
        if (t.type == Tok::RightBrace) {
            failure_ = Failure{t.at, "this '}' closes no block"};
            return false;
        }
        Node child;
        if (!read_component(child, 1)) return false;
        if (child.is_block(Tok::LeftBrace)) {
            const auto selectors = read_selectors(prelude, start);
            if (selectors) read_declarations(child, *selectors);
            return true;
        }
        prelude.push_back(std::move(child));
    }
}

// ------------------------------------------------------------------ selectors

constexpr const char* kPseudoClasses =
    "the pseudo-classes are :hover, :active, :disabled, :focus, :focus-visible, :checked and :default";

// Each comma-separated selector gets a specificity of ids << 16 | classes << 8 | types, each
// capped at 255 so no count spills into the next; e.g. button.primary:hover has 0 ids, 2 classes
// (a pseudo-class counts as one) and 1 type: 0x000201 = 513. One bad part skips the whole list.
std::optional<std::vector<Selector>> Parser::read_selectors(const std::vector<Node>& prelude, std::size_t at) {
    std::vector<Selector> out;
    Selector current;
    // space_pending marks whitespace after a started selector: any further token but ',' would
    // make a descendant combinator. Whitespace before a selector starts is ignored.
    bool empty = true, space_pending = false;
    std::size_t types = 0, classes = 0, ids = 0;
    auto fail = [&](std::size_t where, const std::string& why) -> std::optional<std::vector<Selector>> {
        note_skip(where, why + "; the rule is skipped");
        return std::nullopt;
    };
    // False when nothing was read since the last ',', i.e. an empty selector.
    auto finish = [&](std::size_t where) -> bool {
        if (empty) return false;
        current.specificity = static_cast<std::uint32_t>(std::min<std::size_t>(ids, 255) << 16 |
                                                         std::min<std::size_t>(classes, 255) << 8 |
                                                         std::min<std::size_t>(types, 255));
        out.push_back(current);
        current = Selector{};
        empty = true;
        types = classes = ids = 0;
        (void)where;
        return true;
    };
    for (std::size_t k = 0; k < prelude.size(); ++k) {
        const Node& n = prelude[k];
        const Token& t = n.token;
        if (t.type == Tok::Whitespace) {
            // Whitespace before a ',' or at the end is harmless: both end the selector without
            // reading space_pending.
            space_pending = !empty;
            continue;
        }
        if (t.type == Tok::Comma) {
            if (!finish(t.at)) return fail(t.at, "a selector is missing before this ','");
            space_pending = false;
            continue;
        }
        if (space_pending || (t.type == Tok::Delim && (t.text == ">" || t.text == "+" || t.text == "~")))
            return fail(t.at, "combinators (descendant, '>', '+', '~') are not supported: buttons hold no other elements");
        // '*' adds no specificity; it only starts the selector. An element name or '*' must come
        // before any class, id or pseudo-class.
        if (t.type == Tok::Ident || (t.type == Tok::Delim && t.text == "*")) {
            if (!empty) return fail(t.at, "an element name must come first in a selector");
            if (t.type == Tok::Ident) {
                if (lower(t.text) != "button")
                    return fail(t.at, "\"" + t.text + "\" names no element here; the only element is 'button'");
                ++types;
            }
            empty = false;
            continue;
        }
        if (t.type == Tok::Delim && t.text == ".") {
            if (k + 1 >= prelude.size() || prelude[k + 1].token.type != Tok::Ident)
                return fail(t.at, "a class name must follow '.'");
            // Consumes the class name that was checked above.
            current.classes.push_back(prelude[++k].token.text);
            ++classes;
            empty = false;
            continue;
        }
        if (t.type == Tok::Hash) {
            // A '#' token that is not a valid id, e.g. "#1a", skips the rule.
            if (!t.id_hash) return fail(t.at, "\"#" + t.text + "\" is not an id (an id cannot start with a digit)");
            current.ids.push_back(t.text);
            ++ids;
            empty = false;
            continue;
        }
        if (t.type == Tok::Colon) {
            const Tok next = k + 1 < prelude.size() ? prelude[k + 1].token.type : Tok::End;
            // "::name" or "::name()" is reported as a pseudo-element, naming it when it is an
            // identifier or a function.
            if (next == Tok::Colon) {
                const Tok after = k + 2 < prelude.size() ? prelude[k + 2].token.type : Tok::End;
                const std::string name = after == Tok::Ident      ? " (\"::" + prelude[k + 2].token.text + "\")"
                                         : after == Tok::Function ? " (\"::" + prelude[k + 2].token.text + "()\")"
                                                                  : "";
                return fail(t.at, "pseudo-elements" + name + " are not supported");
            }
            if (next == Tok::Function)
                return fail(t.at, "\":" + prelude[k + 1].token.text + "()\" is not supported: no pseudo-class takes arguments (" +
                                      kPseudoClasses + ")");
            if (next != Tok::Ident) return fail(t.at, "a pseudo-class name must follow ':'");
            const Token& name = prelude[++k].token;
            const std::string p = lower(name.text);
            // "pressed" is taken as :active; each name sets its bit, and a repeated one, e.g.
            // ":hover:hover", still counts twice toward specificity.
            if (p == "hover") current.pseudo |= kHover;
            else if (p == "active" || p == "pressed") current.pseudo |= kActive;
            else if (p == "disabled") current.pseudo |= kDisabled;
            else if (p == "focus") current.pseudo |= kFocus;
            else if (p == "focus-visible") current.pseudo |= kFocusVisible;
            else if (p == "checked") current.pseudo |= kChecked;
            else if (p == "default") current.pseudo |= kDefault;
            else return fail(name.at, "\":" + name.text + "\" is not supported (" + kPseudoClasses + ")");
            ++classes;
            empty = false;
            continue;
        }
        if (t.type == Tok::LeftBracket) return fail(t.at, "attribute selectors ('[...]') are not supported");
        return fail(t.at, std::string("this selector is not supported (use button, .class, #id; ") + kPseudoClasses + ")");
    }
    // The last selector is finished here: "button {" is fine, "button, {" fails with "missing
    // after the last ','", and an empty prelude with "no selector".
    if (!finish(at)) return fail(at, out.empty() ? "the rule has no selector" : "a selector is missing after the last ','");
    return out;
}

// ------------------------------------------------------------------ declarations

// What no property reads: the CSS-wide keywords, and values worked out
// from others (var(), calc(), ...), at any depth. nullptr when the value
// has neither; else the node and why.
const Node* unsupported(const std::vector<Node>& value, std::string& why) {
    // A CSS-wide keyword is refused only when it is the whole significant value; inside a longer
    // value it is left to the property's handler.
    const Nodes v = significant(value);
    if (v.size() == 1 && v[0]->token.type == Tok::Ident) {
        const std::string word = lower(v[0]->token.text);
        if (word == "inherit" || word == "initial" || word == "unset" || word == "revert" || word == "revert-layer") {
            why = word + " is not supported: what a sheet leaves out keeps the button's own value";
            return v[0];
        }
    }
    // Recurses into blocks and function arguments, so rgb(var(--x)) is refused at the var().
    for (const Node& n : value) {
        if (n.token.type == Tok::Function) {
            const std::string name = lower(n.token.text);
            if (name == "var" || name == "calc" || name == "env" || name == "min" || name == "max" ||
                name == "clamp" || name == "attr") {
                why = name + "() is not supported; write the value itself";
                return &n;
            }
        }
        if (const Node* inner = unsupported(n.children, why)) return inner;
    }
    return nullptr;
}

// Splits the block on ';' into name ':' value ['!' 'important'] pieces, overlaying normal and
// important values apart; each selector then gets a normal and an important rule, each only if one
// of its declarations was read.
void Parser::read_declarations(Node& block, const std::vector<Selector>& selectors) {
    Values normal, important;
    bool any_normal = false, any_important = false;
    std::vector<Node> piece;
    auto declaration = [&] {
        std::size_t k = 0;
        while (k < piece.size() && piece[k].token.type == Tok::Whitespace) ++k;
        if (k == piece.size()) return;
        for (const Node& n : piece)
            if (n.is_block(Tok::LeftBrace)) return note_skip(n.token.at, "nested rules are not supported; skipped");
        const Token& name = piece[k].token;
        if (name.type == Tok::AtKeyword) return note_skip(name.at, "@" + name.text + " inside a rule is not supported; skipped");
        if (name.type != Tok::Ident) return note_skip(name.at, "a property name was expected here; the declaration is skipped");
        ++k;
        while (k < piece.size() && piece[k].token.type == Tok::Whitespace) ++k;
        if (k == piece.size() || piece[k].token.type != Tok::Colon)
            return note_skip(name.at, "a ':' must follow \"" + name.text + "\"; the declaration is skipped");
        ++k;
        // The value is moved out of the piece; the piece is cleared after each declaration anyway.
        std::vector<Node> value(std::make_move_iterator(piece.begin() + static_cast<std::ptrdiff_t>(k)),
                                std::make_move_iterator(piece.end()));
        while (!value.empty() && value.back().token.type == Tok::Whitespace) value.pop_back();
        bool is_important = false;
        // "!important" is found at the end with whitespace allowed around the '!', e.g. "red !
        // important" gives the value "red", important; "important" alone without '!' stays in the
        // value.
        if (!value.empty() && value.back().token.type == Tok::Ident && lower(value.back().token.text) == "important") {
            std::size_t j = value.size() - 1;
            while (j > 0 && value[j - 1].token.type == Tok::Whitespace) --j;
            if (j > 0 && value[j - 1].token.type == Tok::Delim && value[j - 1].token.text == "!") {
                is_important = true;
                value.resize(j - 1);
                while (!value.empty() && value.back().token.type == Tok::Whitespace) value.pop_back();
            }
        }
        const std::string property = lower(name.text);
        // Checked after removing "!important", so "color: !important" has no value and is skipped.
        if (significant(value).empty())
            return note_skip(name.at, property + " has no value; the declaration is skipped");
        const Property* found = find_property(property);
        if (!found)
            return note_skip(name.at, "unknown property \"" + name.text + "\"; the declaration is skipped");
        // url() is accepted only by properties marked reads_url; for any other the whole
        // declaration is skipped.
        for (const Node& n : value)
            if (n.token.type == Tok::Url || n.token.type == Tok::BadUrl) {
                if (!found->reads_url)
                    return note_skip(n.token.at, property + ": url() is only read by border-image; the declaration is skipped");
            }
        std::string why;
        if (const Node* n = unsupported(value, why))
            return note_skip(n->token.at, property + ": " + why + "; the declaration is skipped");
        Values v;
        // Messages point at the value's first non-whitespace token, or at the name when there is
        // none.
        std::size_t at = name.at;
        for (const Node& n : value)
            if (n.token.type != Tok::Whitespace) {
                at = n.token.at;
                break;
            }
        // The handler may set skin_path even when it fails, so the picture is recorded before the
        // result is checked.
        const bool read = found->handler(value, v, why, folder_);
        // A picture that cannot be read yet is watched all the same.
        if (!v.skin_path.empty() &&
            std::find(sheet_.pictures.begin(), sheet_.pictures.end(), v.skin_path) == sheet_.pictures.end())
            sheet_.pictures.push_back(v.skin_path);
        if (!read) return note_skip(at, property + ": " + (why.empty() ? "bad value" : why) + "; the declaration is skipped");
        // Font family lists are kept with where they were written.
        if (!v.families.empty()) {
            const auto [line, column] = where(input_, at);
            sheet_.family_lists.push_back({line, column, v.families});
        }
        // Within one block a later declaration overlays an earlier one in the same importance.
        overlay(is_important ? important : normal, v);
        (is_important ? any_important : any_normal) = true;
    };
    // The block's children are moved into the pieces, leaving the block consumed.
    for (Node& n : block.children) {
        if (n.token.type == Tok::Semicolon) {
            declaration();
            piece.clear();
        } else {
            piece.push_back(std::move(n));
        }
    }
    // The last declaration needs no ';' after it.
    declaration();
    // One set of values is shared by the rules of every selector in the list.
    const auto shared_normal = std::make_shared<Values>(std::move(normal));
    const auto shared_important = std::make_shared<Values>(std::move(important));
    for (const Selector& s : selectors) {
        // For each selector the normal rule takes an order before the important one; order_ grows
        // once for each rule added.
        if (any_normal) sheet_.rules.push_back({s, shared_normal, false, order_++});
        if (any_important) sheet_.rules.push_back({s, shared_important, true, order_++});
        // The pseudo-classes of every selector are noted, even when all its declarations were
        // skipped and no rule was added.
        sheet_.pseudo_used |= s.pseudo;
    }
}

}  // namespace

// The limit is shown in whole MiB (kMaxSheetBytes >> 20, rounded down); `at_least` prefixes "over"
// to the byte count.
Status too_large(const std::string& origin, std::uint64_t bytes, bool at_least) {
    return Status::failure(Error::BadStyleSheet, origin + ": the sheet is " + (at_least ? "over " : "") +
                                                     std::to_string(bytes) + " bytes; a style sheet may have at most " +
                                                     std::to_string(kMaxSheetBytes >> 20) + " MiB");
}

Status parse(std::string_view text, const std::string& origin, const std::string& folder, Sheet& out) {
    // The sheet is reset first so nothing of an earlier parse mixes in; after a failure it keeps
    // whatever the parser added before stopping.
    out = Sheet{};
    out.origin = origin;
    // The size limit is checked on the raw bytes, before decoding.
    if (text.size() > kMaxSheetBytes) return too_large(origin, text.size(), false);
    const Input input = decode(text);
    // Invalid UTF-8 does not fail the sheet: one skip gives the count and where the first bad byte
    // is.
    if (input.invalid_utf8 > 0) {
        const auto [line, column] = where(input, input.first_invalid);
        out.skips.push_back({line, column, std::to_string(input.invalid_utf8) +
                                               (input.invalid_utf8 == 1 ? " byte" : " bytes") +
                                               " of invalid UTF-8 read as U+FFFD"});
    }
    Parser parser(input, out, folder);
    if (const auto failure = parser.run()) {
        const auto [line, column] = where(input, failure->at);
        return Status::failure(Error::BadStyleSheet, origin + ":" + std::to_string(line) + ":" +
                                                         std::to_string(column) + ": " + failure->message);
    }
    // Weakest first: normal rules before important ones, then ascending specificity, then source
    // order; e.g. an important "button" rule comes after a normal "#ok" rule.
    std::stable_sort(out.rules.begin(), out.rules.end(), [](const Rule& a, const Rule& b) {
        if (a.important != b.important) return !a.important;
        if (a.selector.specificity != b.selector.specificity) return a.selector.specificity < b.selector.specificity;
        return a.order < b.order;
    });
    return {};
}

}  // namespace bouton::css
