// The style sheet language, inside: a tokenizer that follows CSS Syntax
// Level 3 (css_tokens.cpp), the rules and declarations it parses into
// (sheet_parser.cpp), each property's handler (sheet_properties.cpp), and
// the compiled sheet the themes share (theme.cpp).
// Not part of the public API.
#pragma once

#include <bouton/button.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bouton::css {

// ------------------------------------------------------------------ tokens

enum class Tok {
    Ident, Function, AtKeyword, Hash, String, BadString, Url, BadUrl, Delim, Number, Percentage, Dimension,
    Whitespace, CDO, CDC, Colon, Semicolon, Comma, LeftBracket, RightBracket, LeftParen, RightParen, LeftBrace,
    RightBrace, BadComment, End,
};

struct Token {
    Tok type = Tok::End;
    std::string text;        // ident, function or at-keyword name, hash, string, url, unit, delim (UTF-8)
    double number = 0;       // number, percentage, dimension (clamped to +-1e30)
    bool integer = false;    // the number was written without a fraction or exponent
    bool id_hash = false;    // a hash that would be a valid identifier (#ok, not #1a)
    std::size_t at = 0;      // where the token starts: an index into the decoded input
};

// The input decoded for the tokenizer: code points, without a byte order
// mark at the start, with CR, CR LF and FF made LF, and NUL and each byte
// of invalid UTF-8 made U+FFFD (those bytes counted).
struct Input {
    std::u32string text;
    std::vector<std::size_t> line_starts;  // index of each line's first code point
    std::size_t invalid_utf8 = 0;          // bytes of invalid UTF-8 replaced by U+FFFD
    std::size_t first_invalid = 0;         // where the first one was (an index in `text`)
};
Input decode(std::string_view bytes);
// 1-based line and column (in characters) of an index of the input.
std::pair<std::size_t, std::size_t> where(const Input& input, std::size_t at);

// The tokens of the input one at a time, then End for ever. Comments are
// dropped; an unterminated one gives a BadComment token. Linear in the
// input's length.
struct TokenCursor {
    const std::u32string* text = nullptr;
    std::size_t at = 0;
};
Token next_token(TokenCursor& cursor);
// Every token of the input, ending with one End token.
std::vector<Token> tokenize(const Input& input);

// ------------------------------------------------------------------ rules

// Pseudo-classes a selector can ask for.
enum Pseudo : unsigned {
    kHover = 1,
    kActive = 2,
    kDisabled = 4,
    kFocus = 8,
    // The focus, and its indicator shown: the keyboard has been used in the
    // window. A button that holds it holds kFocus too.
    kFocusVisible = 16,
    kAnyFocus = kFocus | kFocusVisible,
    kChecked = 32,  // a checkable button, checked
    kDefault = 64,  // its window's default button
};

// One compound selector: `button.primary#ok:hover` (the type, `button` or
// `*`, always matches).
struct Selector {
    std::vector<std::string> classes;
    std::vector<std::string> ids;  // more than one can never match, but is valid
    unsigned pseudo = 0;
    // CSS specificity: (ids, classes and pseudo-classes, types).
    std::uint32_t specificity = 0;
};

// The values one rule (or one cascade) gives: a Style with every field
// optional, plus what a Style has no field for.
struct Values {
    Style style;
    std::optional<platform::Cursor> cursor;
    std::optional<int> transition_ms;  // transition-duration, 0..10000 ms
    std::optional<bool> border_none;  // border: none or width 0: borders take the interior's colour
    // A border-image's file (resolved against the sheet's folder) while its
    // picture is not loaded: the runtime may not run yet when a sheet is read.
    std::string skin_path;
    std::vector<std::string> families;  // font-family, resolved to Style::font when the sheet is applied
};
// Lays `top` over `base`: every field `top` gives replaces the base's.
void overlay(Values& base, const Values& top);

struct Rule {
    Selector selector;
    std::shared_ptr<Values> values;  // shared by the selectors of one rule
    bool important = false;
    std::size_t order = 0;  // source order
};

// A declaration, rule or at-rule that was skipped, with why.
struct Skip {
    std::size_t line = 0, column = 0;
    std::string message;
};

// ------------------------------------------------------------------ declarations

// A component value: a token, or a block or function with its contents.
struct Node {
    Token token;                // for a block: its opening token; for a function: the Function token
    std::vector<Node> children;
    bool is_block(Tok open) const { return token.type == open; }
};
using Nodes = std::vector<const Node*>;
// The value's nodes without whitespace.
Nodes significant(const std::vector<Node>& nodes);
// ASCII lower case, as keywords and property names are matched.
std::string lower(std::string_view s);

// A property (sheet_properties.cpp): its handler turns a declaration's
// value into the fields it sets in `out`, or says why it cannot in `why`;
// url() files are read relative to `folder`.
using Handler = bool (*)(const std::vector<Node>& value, Values& out, std::string& why, const std::string& folder);
struct Property {
    std::string_view name;
    Handler handler;
    bool reads_url;  // its value may hold url()
};
// The property of a name in lower case; nullptr for an unknown one.
const Property* find_property(std::string_view name);

}  // namespace bouton::css

namespace bouton::css {

// A font-family declaration, checked once faces can be looked up.
struct FamilyList {
    std::size_t line = 0, column = 0;
    std::vector<std::string> families;
};

struct Sheet {
    std::string origin;      // the file name, or "<text>"
    std::vector<Rule> rules; // sorted by (important, specificity, order): later ones win
    std::vector<Skip> skips;
    std::vector<SheetSkip> notes;  // the skips as the public API gives them
    unsigned pseudo_used = 0;  // every pseudo-class some rule asks for
    std::vector<FamilyList> family_lists;
    std::vector<std::string> pictures;  // the files url() names (resolved), read or not
    bool resolved = false;     // fonts and pictures looked up (needs the runtime)
};
// Adds a skip found after parsing, in its place by line and column.
void add_skip(Sheet& sheet, Skip skip);

// Limits that keep untrusted sheets in bounds.
constexpr std::size_t kMaxSheetBytes = 16u << 20;  // 16 MiB
constexpr int kMaxNesting = 64;                    // blocks and functions inside each other

// The failure for a sheet past kMaxSheetBytes: `bytes` long, or `at_least`
// that long when its end was not read.
Status too_large(const std::string& origin, std::uint64_t bytes, bool at_least);

// Parses a sheet. On a syntax error (an unterminated comment or string, a
// block left open, a stray '}', nesting too deep) the status names the
// origin, line and column. `folder` resolves url() paths.
Status parse(std::string_view text, const std::string& origin, const std::string& folder, Sheet& out);

// The values the sheet gives a button of these classes and id in a state
// (pseudo-class bits that hold), from the rules whose selectors ask for
// every bit of `required`.
Values cascade(const Sheet& sheet, const std::vector<std::string>& classes, const std::string& id, unsigned pseudo,
               unsigned required = 0);

// A CSS colour: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba(), a named
// colour or `transparent`.
struct Rgba {
    std::uint32_t rgb = 0;
    double alpha = 1;
};
// The named colour (ASCII case-insensitive), if it is one.
std::optional<Rgba> named_colour(std::string_view name);

}  // namespace bouton::css
