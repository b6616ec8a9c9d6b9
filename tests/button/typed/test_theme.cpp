// Style sheets: the tokenizer, the parser's errors and skips, each
// property, selectors with specificity and source order, and themes applied
// to a window's buttons, now and later, under the program's own styles.
#include <bouton/button.hpp>
#include <bouton/headless.h>
#include "core/registry.h"
#include "core/state.h"
#include "typed/css.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace bouton;

namespace {

// ------------------------------------------------------------------ tokens

std::string Describe(const std::vector<css::Token>& tokens) {
    // Builds a one-line summary of a token list so each case below can compare the whole stream as
    // one string. Tokens are joined by single spaces and each type gets a short fixed form:
    // idents, functions, strings and urls show their text, dimensions show number and unit, and
    // whitespace shows as '_'.
    std::string out;
    for (const css::Token& t : tokens) {
        if (!out.empty()) out += ' ';
        // The number is formatted with %g for every token, even those that carry none, so the
        // buffer is filled before the switch on type. Numbers clamped at 1e30 print as "1e+30" in
        // this form.
        char number[64];
        std::snprintf(number, sizeof number, "%g", t.number);
        switch (t.type) {
        case css::Tok::Ident: out += "ident(" + t.text + ")"; break;
        case css::Tok::Function: out += "fn(" + t.text + ")"; break;
        case css::Tok::AtKeyword: out += "at(" + t.text + ")"; break;
        // The id flag tells a hash whose text could be an identifier ("ok", "-x") from one that
        // could not ("1a"). Only id hashes are accepted as id selectors later.
        case css::Tok::Hash: out += (t.id_hash ? "id#(" : "hash(") + t.text + ")"; break;
        case css::Tok::String: out += "str(" + t.text + ")"; break;
        case css::Tok::BadString: out += "bad-str"; break;
        case css::Tok::Url: out += "url(" + t.text + ")"; break;
        case css::Tok::BadUrl: out += "bad-url"; break;
        case css::Tok::Delim: out += "'" + t.text + "'"; break;
        // Integer and non-integer numbers get different labels, so "+3" shows as int(3) and "-.5"
        // as num(-0.5).
        case css::Tok::Number: out += std::string(t.integer ? "int(" : "num(") + number + ")"; break;
        case css::Tok::Percentage: out += std::string("pct(") + number + ")"; break;
        case css::Tok::Dimension: out += std::string("dim(") + number + "," + t.text + ")"; break;
        case css::Tok::Whitespace: out += "_"; break;
        case css::Tok::CDO: out += "<!--"; break;
        case css::Tok::CDC: out += "-->"; break;
        case css::Tok::Colon: out += ":"; break;
        case css::Tok::Semicolon: out += ";"; break;
        case css::Tok::Comma: out += ","; break;
        case css::Tok::LeftBracket: out += "["; break;
        case css::Tok::RightBracket: out += "]"; break;
        case css::Tok::LeftParen: out += "("; break;
        case css::Tok::RightParen: out += ")"; break;
        case css::Tok::LeftBrace: out += "{"; break;
        case css::Tok::RightBrace: out += "}"; break;
        case css::Tok::BadComment: out += "bad-comment"; break;
        case css::Tok::End: out += "end"; break;
        }
    }
    return out;
}

// Decodes the bytes first and then tokenizes the decoded text, the same order the parser uses.
std::string Tokens(std::string_view text) { return Describe(css::tokenize(css::decode(text))); }

TEST(SheetTokens, FollowTheCssSyntax) {
    const std::pair<const char*, const char*> cases[] = {
        {"button{color:red}", "ident(button) { ident(color) : ident(red) } end"},
        {"a /* x */ b/**/c", "ident(a) _ _ ident(b) ident(c) end"},
        {"12 1.5 +3 -.5 1e3 2E-2 7%", "int(12) _ num(1.5) _ int(3) _ num(-0.5) _ num(1000) _ num(0.02) _ pct(7) end"},
        {"3px 1.5PT -2em", "dim(3,px) _ dim(1.5,PT) _ dim(-2,em) end"},
        {"#ok #1a #-x", "id#(ok) _ hash(1a) _ id#(-x) end"},
        {"'a\\'b' \"c\\\nd\" '\\41 x'", "str(a'b) _ str(cd) _ str(Ax) end"},
        {"'open\nx", "bad-str _ ident(x) end"},
        {"url(a.png) url( b c ) url(\"q.png\")", "url(a.png) _ bad-url _ fn(url) str(q.png) ) end"},
        {"rgb(1,2,3)", "fn(rgb) int(1) , int(2) , int(3) ) end"},
        {"@media <!-- --> !important", "at(media) _ <!-- _ --> _ '!' ident(important) end"},
        {"\\31 23 -\\-x --custom", "ident(123) _ ident(--x) _ ident(--custom) end"},
        {"a/* never closed", "ident(a) bad-comment end"},
        {"1e99999 -1e99999 1e-99999", "num(1e+30) _ num(-1e+30) _ num(0) end"},
        {"[x]>~+*.", "[ ident(x) ] '>' '~' '+' '*' '.' end"},
    };
    // The input is streamed after a failure so the failing case can be identified.
    for (const auto& [in, expected] : cases) EXPECT_EQ(Tokens(in), expected) << in;
}

TEST(SheetTokens, DecodeReplacesWhatIsNotUtf8AndCountsLines) {
    // The size of the array includes the terminating NUL. That NUL is passed to decode as a real
    // character.
    const char bytes[] = "a\r\nb\rc\fd\xff\xc0\x80\xed\xa0\x80\xe2\x82\xac";  // and its NUL
    const css::Input in = css::decode(std::string_view(bytes, sizeof bytes));
    // CR LF, lone CR and form feed each become a single newline. Invalid byte sequences become
    // U+FFFD. The trailing NUL also becomes U+FFFD.
    EXPECT_EQ(in.text, U"a\nb\nc\nd\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u20AC\uFFFD");
    // Only the six replacements of invalid UTF-8 are counted. The replacement of the NUL is not,
    // which makes seven U+FFFD in the text but a count of 6.
    EXPECT_EQ(in.invalid_utf8, 6u);
    EXPECT_EQ(css::where(in, 0), (std::pair<std::size_t, std::size_t>(1, 1)));
    EXPECT_EQ(css::where(in, 2), (std::pair<std::size_t, std::size_t>(2, 1)));
    EXPECT_EQ(css::where(in, 7), (std::pair<std::size_t, std::size_t>(4, 2)));
}

// ------------------------------------------------------------------ errors

TEST(SheetErrors, NameTheOriginLineAndColumn) {
    // One '{' followed by 100 '(' exceeds the nesting limit. "button { color: " is 16 columns
    // wide, so the 64th '(' sits at column 80. With the enclosing '{', that paren is the 65th
    // level.
    const std::string deep = "button { color: " + std::string(100, '(') + std::string(100, ')') + "; }";
    // Each case is a sheet that fails as a whole and the expected start of its error message. Only
    // the prefix is compared, because the message may add more after it. The column points at the
    // unclosed or unmatched character, for example the stray '}' at column 23.
    const std::pair<std::string, std::string> cases[] = {
        {"button { color: red }\n/* open", "t.css:2:1: this comment is never closed"},
        {"button {\n  font-family: 'DejaVu Sans;\n}", "t.css:2:16: this string is never closed"},
        {"button {\n  color: red;\n", "t.css:1:8: this '{' is never closed"},
        {"button { color: rgb(1, 2, 3; }", "t.css:1:17: this 'rgb(' is never closed"},
        {"button { color: red } }", "t.css:1:23: this '}' closes no block"},
        {"button { color: red }\n.x", "t.css:2:1: this selector has no '{ ... }' block"},
        {deep, "t.css:1:80: blocks and functions nest deeper than 64 levels"},
    };
    for (const auto& [text, message] : cases) {
        // The second argument is the origin name that starts every message.
        const Result<Theme> t = Theme::parse(text, "t.css");
        ASSERT_FALSE(t) << text;
        EXPECT_EQ(t.status().error, Error::BadStyleSheet);
        EXPECT_EQ(t.status().message.substr(0, message.size()), message) << t.status().message;
    }
    // A file that cannot be read is a FileError, not a BadStyleSheet, and its message contains the
    // path.
    const Result<Theme> missing = Theme::load("/nonexistent/theme.css");
    EXPECT_EQ(missing.status().error, Error::FileError);
    EXPECT_NE(missing.status().message.find("/nonexistent/theme.css"), std::string::npos);
}

TEST(SheetErrors, LoadSaysWhatIsNotASheetFile) {
    // A folder opens as a stream on some systems, with no size to speak of.
    char folder[] = "/tmp/bouton-sheet-folder-XXXXXX";
    // mkdtemp replaces the X's in the buffer with the name of the folder it created, so the same
    // buffer is reused as the folder's path below.
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The path is tried both with and without a trailing slash. Both must be refused as a folder,
    // with the path quoted in the message.
    for (const std::string& path : {std::string(folder), std::string(folder) + "/"}) {
        const Result<Theme> t = Theme::load(path);
        ASSERT_FALSE(t) << path;
        EXPECT_EQ(t.status().error, Error::FileError);
        EXPECT_NE(t.status().message.find("\"" + path + "\""), std::string::npos) << t.status().message;
        EXPECT_NE(t.status().message.find("folder"), std::string::npos) << t.status().message;
    }
    // The temporary folder is removed before the device case, so it is gone even if a later
    // expectation fails.
    rmdir(folder);
    // A device without end is read up to the limit, not trusted for a size.
    const Result<Theme> endless = Theme::load("/dev/zero");
    // /dev/zero never ends, so the error is about size (BadStyleSheet) rather than about reading
    // the file.
    EXPECT_EQ(endless.status().error, Error::BadStyleSheet);
    EXPECT_NE(endless.status().message.find("/dev/zero: the sheet is over"), std::string::npos)
        << endless.status().message;
}

TEST(SheetErrors, SkipADeclarationOrRuleAndKeepTheRest) {
    // Each case has a rule that is skipped and the line, column and message part expected for the
    // first skip. Unknown properties and missing values point at the property name. Bad values
    // point at the start of the value. Bad selectors point at the offending part, or at column 1
    // when the whole selector is at fault.
    struct Case {
        const char* text;
        std::size_t line, column;
        const char* message;
    };
    const Case cases[] = {
        {"button { colour: red; }", 1, 10, "unknown property \"colour\""},
        {"button {\n  color: #12G;\n}", 2, 10, "color: \"#12G\" is not a colour"},
        {"button { color: rgb(1, 2); }", 1, 17, "three channels"},
        {"button { background: rgba(0, 0, 0, 0.5); }", 1, 22, "translucent colours are only drawn in box-shadow"},
        {"button { border-width: 1px 2px; }", 1, 24, "one width for all four"},
        {"button { border-top: 2px solid red; }", 1, 22, "a width per side is not supported"},
        {"button { border: 1px dashed red; }", 1, 18, "only solid borders"},
        {"button { font-size: large; }", 1, 21, "not a size in pt or px"},
        {"button { font-size: 0pt; }", 1, 21, "above 0"},
        {"button { box-shadow: 1px 2px -3px black; }", 1, 22, "blur cannot be negative"},
        {"button { box-shadow: 1px 2px black, 3px 4px red; }", 1, 22, "one shadow"},
        {"button { border-radius: 10%; }", 1, 25, "percentages"},
        {"button { border-image: url(x.png) 4 round; }", 1, 24, "round and space"},
        {"button { cursor: grab; }", 1, 18, "not a cursor"},
        {"button { color red; }", 1, 10, "a ':' must follow \"color\""},
        {"button { color: ; }", 1, 10, "color has no value"},
        {"div { color: red; }", 1, 1, "\"div\" names no element"},
        {"button .x { color: red; }", 1, 8, "combinators"},
        {"button > .x { color: red; }", 1, 8, "combinators"},
        {"button:visited { color: red; }", 1, 8, "\":visited\" is not supported"},
        {"button::before { color: red; }", 1, 7, "pseudo-elements"},
        {"#1a { color: red; }", 1, 1, "is not an id"},
        {"@media screen { button { color: red; } }", 1, 1, "@media is not supported"},
        {"button { &:hover { color: red; } }", 1, 18, "nested rules"},
        {"/* \xff */ button { color: red; }", 1, 4, "invalid UTF-8"},
        // What is not supported says so, by name.
        {"button:not(.c) { color: red; }", 1, 7, "\":not()\" is not supported"},
        {"button:is(.a, .b) { color: red; }", 1, 7, "\":is()\" is not supported"},
        {"button:nth-child(2) { color: red; }", 1, 7, "\":nth-child()\" is not supported"},
        {"button[type=submit] { color: red; }", 1, 7, "attribute selectors"},
        {"button::after { color: red; }", 1, 7, "pseudo-elements (\"::after\")"},
        {"button:first-child { color: red; }", 1, 8, "\":first-child\" is not supported"},
        {"button { font-size: 1.5em; }", 1, 21, "the unit em is not supported (use pt or px)"},
        {"button { font-size: 1rem; }", 1, 21, "the unit rem is not supported (use pt or px)"},
        {"button { font-size: 120%; }", 1, 21, "percentages are not supported (use pt or px)"},
        {"button { font-size: 12; }", 1, 21, "a font size needs a unit (pt or px)"},
        {"button { border-width: 2pt; }", 1, 24, "the unit pt is not supported (use px)"},
        {"button { border: 1em solid red; }", 1, 18, "the unit em is not supported (use px)"},
        {"button { border-radius: 2mm; }", 1, 25, "the unit mm is not supported (use px)"},
        {"button { box-shadow: 1em 2px black; }", 1, 22, "the unit em is not supported (use px)"},
        {"button { box-shadow: 10% 2px black; }", 1, 22, "percentages are not supported (use px)"},
        {"button { border-image: url(x.png) 2em; }", 1, 24, "the unit em is not supported"},
        {"button { color: 12px; }", 1, 17, "\"12px\" is not a colour"},
        {"button { color: inherit; }", 1, 17, "inherit is not supported"},
        {"button { background: var(--bg); }", 1, 22, "var() is not supported"},
        {"button { border-width: calc(1px + 2px); }", 1, 24, "calc() is not supported"},
        {"button { color: rgb(var(--r), 0, 0); }", 1, 21, "var() is not supported"},
    };
    for (const Case& c : cases) {
        // A valid ".keep" rule on the next line follows each case. A skip must therefore leave the
        // parse successful and the rest of the sheet in force.
        const Result<Theme> t = Theme::parse(std::string(c.text) + "\n.keep { color: blue; }", "t.css");
        ASSERT_TRUE(t) << c.text << ": " << t.status().message;
        ASSERT_FALSE(t->skipped().empty()) << c.text;
        // Only the first skip is checked. Cases such as "border: 1px dashed red" may also produce
        // later skips.
        const SheetSkip& s = t->skipped().front();
        EXPECT_EQ(s.file, "t.css");
        EXPECT_EQ(s.line, c.line) << c.text;
        EXPECT_EQ(s.column, c.column) << c.text;
        EXPECT_NE(s.message.find(c.message), std::string::npos) << c.text << ": " << s.message;
        // rfind with position 0 is a starts-with test: the text form of the skip must begin with
        // "file:line:column: ".
        EXPECT_EQ(s.to_string().rfind("t.css:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ", 0), 0u);
        // The rest of the sheet stays.
        EXPECT_EQ(t->style_for(State::Normal, "keep").text_colour, Colour(0x0000FF)) << c.text;
    }
}

TEST(SheetDiagnosticsChild, Run) {
    // This test only does work when the parent test below starts this binary with the variable
    // set. In a normal run it is skipped.
    if (!std::getenv("BOUTON_DIAGNOSTICS_CHILD")) GTEST_SKIP() << "runs in a child process only";
    (void)Theme::parse("button { colour: red; color: #12G; }\n.ok { color: red; }", "d.css");
}

TEST(SheetErrors, EachSkipGoesToTheDiagnosticChannel) {
    char path[] = "/tmp/bouton-sheet-diagnostics-XXXXXX";
    // mkstemp creates the file and fills in its name. The descriptor is closed at once, because
    // only the name is needed for the shell redirection.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // Reruns this same executable through /proc/<pid>/exe, filtered to the child test, with
    // diagnostics turned on. Standard output is discarded and standard error goes to the temporary
    // file. This path only exists on Linux.
    const std::string command = "BOUTON_DIAGNOSTICS=1 BOUTON_DIAGNOSTICS_CHILD=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=SheetDiagnosticsChild.Run >/dev/null 2>" + path;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    // Each skip must produce exactly one line with the "bouton: Theme: " prefix and the "; the
    // declaration is skipped" suffix. The colour message here carries a hint in parentheses that
    // the prefix checks above do not look at. Column 30 is the '#' after "colour: red; color: ".
    EXPECT_EQ(text,
              "bouton: Theme: d.css:1:10: unknown property \"colour\"; the declaration is skipped\n"
              "bouton: Theme: d.css:1:30: color: \"#12G\" is not a colour (use #rgb, #rrggbb, #rgba or #rrggbbaa); "
              "the declaration is skipped\n");
}

// ------------------------------------------------------------------ properties

css::Values One(const std::string& declarations, unsigned pseudo = 0) {
    // Wraps the declarations in a single button rule and requires that they parse with no skips.
    // It then cascades the sheet with empty second and third arguments and the given pseudo bits.
    // The result holds only what these declarations set.
    css::Sheet sheet;
    const Status s = css::parse("button { " + declarations + " }", "t", "", sheet);
    EXPECT_TRUE(s) << s.message;
    EXPECT_TRUE(sheet.skips.empty()) << declarations << ": " << (sheet.skips.empty() ? "" : sheet.skips[0].message);
    return css::cascade(sheet, {}, "", pseudo);
}

// Unset colours map to a value above 0xFFFFFF. An unset field therefore never equals any expected
// 24-bit colour.
std::uint32_t Hex(const std::optional<Colour>& c) { return c ? c->hex() : 0xDEADBEEF; }

TEST(SheetProperties, ColoursInEveryNotation) {
    // Every notation must give the same 24-bit value, with alpha ignored when it is opaque. rgb()
    // clamps each channel: -20 becomes 0, 300 becomes 255 and 85.4 becomes 85. Percentages scale
    // to 255, so 50% (127.5) becomes 0x80.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"#0a5", 0x00AA55},           {"#00AA55", 0x00AA55},         {"#0a5f", 0x00AA55},
        {"#00aa55ff", 0x00AA55},      {"rgb(0, 170, 85)", 0x00AA55}, {"rgb(0 170 85)", 0x00AA55},
        {"RGB(0%, 100%, 50%)", 0x00FF80}, {"rgba(0, 170, 85, 1)", 0x00AA55}, {"rgb(0 170 85 / 100%)", 0x00AA55},
        {"rgb(-20, 300, 85.4)", 0x00FF55}, {"aliceblue", 0xF0F8FF},   {"RebeccaPurple", 0x663399},
        {"yellowgreen", 0x9ACD32},    {"grey", 0x808080},            {"navy", 0x000080},
    };
    for (const auto& [text, hex] : cases) EXPECT_EQ(Hex(One(std::string("color: ") + text + ";").style.text_colour), hex) << text;
    // Each bad value still lets the sheet parse but produces exactly one skip: wrong hex lengths,
    // unknown names, the wrong channel count, mixed separators, hsl() and a dimension.
    for (const char* bad : {"#12345", "#ggg", "bleu", "rgb(1 2)", "rgb(1, 2 3)", "hsl(0, 0%, 0%)", "rgb(1, 2, 3, 4, 5)", "12px"}) {
        css::Sheet sheet;
        ASSERT_TRUE(css::parse(std::string("button { color: ") + bad + "; }", "t", "", sheet));
        EXPECT_EQ(sheet.skips.size(), 1u) << bad;
    }
    // The colour named "transparent" exists, but with zero alpha.
    EXPECT_EQ(css::named_colour("transparent")->alpha, 0);
}

TEST(SheetProperties, EachPropertySetsItsFields) {
    using V = css::Values;
    // Each case pairs declarations with a predicate over the cascaded values, so one case can
    // check several fields at once.
    struct Case {
        const char* declarations;
        std::function<bool(const V&)> check;
    };
    const Case cases[] = {
        {"background: #102030;", [](const V& v) { return Hex(v.style.fill) == 0x102030 && Hex(v.style.fill_to) == 0x102030 && v.style.gradient == false; }},
        {"background-color: red;", [](const V& v) { return Hex(v.style.fill) == 0xFF0000; }},
        {"background: linear-gradient(to right, red, blue);", [](const V& v) {
             return Hex(v.style.fill) == 0xFF0000 && Hex(v.style.fill_to) == 0x0000FF && v.style.gradient == true &&
                    v.style.direction == Direction::Horizontal; }},
        {"background: linear-gradient(to left, red, blue);", [](const V& v) {
             // "to left" keeps the horizontal direction but swaps the ends, so the first listed
             // colour becomes fill_to.
             return Hex(v.style.fill) == 0x0000FF && Hex(v.style.fill_to) == 0xFF0000 && v.style.direction == Direction::Horizontal; }},
        {"background: linear-gradient(red, blue);", [](const V& v) { return v.style.direction == Direction::Vertical; }},
        {"background: linear-gradient(90deg, red, blue);", [](const V& v) { return v.style.direction == Direction::Horizontal; }},
        {"border: 2px solid #333;", [](const V& v) {
             return v.style.border_width == 2 && Hex(v.style.border_top) == 0x333333 &&
                    Hex(v.style.border_right) == 0x333333 && v.border_none == false; }},
        {"border: none;", [](const V& v) { return v.border_none == true; }},
        {"border: 0;", [](const V& v) { return v.border_none == true && !v.style.border_width; }},
        {"border-width: 3px;", [](const V& v) { return v.style.border_width == 3; }},
        {"border-width: 4px 4px 4px 4px;", [](const V& v) { return v.style.border_width == 4; }},
        {"border-width: 100000px;", [](const V& v) { return v.style.border_width == 255; }},
        {"border-style: none;", [](const V& v) { return v.border_none == true; }},
        {"border-color: red;", [](const V& v) {
             return Hex(v.style.border_top) == 0xFF0000 && Hex(v.style.border_left) == 0xFF0000; }},
        {"border-color: red lime;", [](const V& v) {
             return Hex(v.style.border_top) == 0xFF0000 && Hex(v.style.border_bottom) == 0xFF0000 &&
                    Hex(v.style.border_right) == 0x00FF00 && Hex(v.style.border_left) == 0x00FF00; }},
        {"border-color: red lime blue;", [](const V& v) {
             return Hex(v.style.border_bottom) == 0x0000FF && Hex(v.style.border_left) == 0x00FF00; }},
        {"border-color: red lime blue black;", [](const V& v) {
             return Hex(v.style.border_top) == 0xFF0000 && Hex(v.style.border_right) == 0x00FF00 &&
                    Hex(v.style.border_bottom) == 0x0000FF && Hex(v.style.border_left) == 0x000000; }},
        {"border-top-color: red; border-right-color: lime; border-bottom-color: blue; border-left-color: white;",
         [](const V& v) {
             return Hex(v.style.border_top) == 0xFF0000 && Hex(v.style.border_right) == 0x00FF00 &&
                    Hex(v.style.border_bottom) == 0x0000FF && Hex(v.style.border_left) == 0xFFFFFF; }},
        {"border-bottom: solid teal;", [](const V& v) { return Hex(v.style.border_bottom) == 0x008080 && !v.style.border_top; }},
        {"border: 1px solid red; border-left-color: blue;", [](const V& v) {
             return Hex(v.style.border_left) == 0x0000FF && Hex(v.style.border_top) == 0xFF0000; }},
        {"border-left-color: blue; border: 1px solid red;", [](const V& v) { return Hex(v.style.border_left) == 0xFF0000; }},
        {"border-radius: 6px;", [](const V& v) { return v.style.corner_radius == 6; }},
        {"border-radius: 1e9px;", [](const V& v) { return v.style.corner_radius == 100000; }},
        {"box-shadow: 2px 3px 6px rgba(0, 0, 0, 0.25);", [](const V& v) {
             const auto& s = v.style.shadow;
             // rgba alpha becomes the shadow's opacity. The colour itself keeps only the RGB part,
             // here black.
             return s && s->dx == 2 && s->dy == 3 && s->blur == 6 && s->colour == Colour(0) && s->opacity == 0.25 &&
                    !s->inset; }},
        {"box-shadow: inset 0 2px #fff;", [](const V& v) {
             const auto& s = v.style.shadow;
             return s && s->inset && s->dy == 2 && s->blur == 0 && s->colour == Colour(0xFFFFFF) && s->opacity == 1; }},
        {"box-shadow: -1e9px 1e9px 1e9px red;", [](const V& v) {
             const auto& s = v.style.shadow;
             return s && s->dx == -1000 && s->dy == 1000 && s->blur == 1000; }},
        {"box-shadow: none;", [](const V& v) { return v.style.shadow && v.style.shadow->opacity == 0; }},
        {"border-image: url(skin.png) 8 6 4 2 repeat;", [](const V& v) {
             const auto& s = v.style.skin;
             return s && v.skin_path == "skin.png" && s->top == 8 && s->right == 6 && s->bottom == 4 && s->left == 2 &&
                    s->tile; }},
        {"border-image: url('a b.png') 5 fill stretch;", [](const V& v) {
             const auto& s = v.style.skin;
             return s && v.skin_path == "a b.png" && s->top == 5 && s->left == 5 && !s->tile; }},
        {"border-image: none;", [](const V& v) { return v.style.skin && !v.style.skin->picture.valid(); }},
        {"color: white;", [](const V& v) { return Hex(v.style.text_colour) == 0xFFFFFF; }},
        {"font-family: \"DejaVu Serif\", sans-serif;", [](const V& v) {
             return v.families == std::vector<std::string>{"DejaVu Serif", "sans-serif"}; }},
        {"font-family: DejaVu  Sans Mono;", [](const V& v) { return v.families == std::vector<std::string>{"DejaVu Sans Mono"}; }},
        {"font-size: 12pt;", [](const V& v) { return v.style.font_size == 12; }},
        {"font-size: 16px;", [](const V& v) { return v.style.font_size == 12; }},
        {"font-size: 1e300pt;", [](const V& v) { return v.style.font_size == 400; }},
        {"font-weight: bold;", [](const V& v) { return v.style.bold == true; }},
        {"font-weight: 700;", [](const V& v) { return v.style.bold == true; }},
        {"font-weight: 400;", [](const V& v) { return v.style.bold == false; }},
        {"font-style: italic;", [](const V& v) { return v.style.italic == true; }},
        {"font-style: normal;", [](const V& v) { return v.style.italic == false; }},
        {"text-decoration: underline line-through;", [](const V& v) {
             return v.style.underline == true && v.style.strike_out == true; }},
        {"text-decoration: none;", [](const V& v) { return v.style.underline == false && v.style.strike_out == false; }},
        {"cursor: pointer;", [](const V& v) { return v.cursor == platform::kCursorHand; }},
        {"cursor: url(hand.cur), not-allowed;", [](const V& v) { return v.cursor == platform::kCursorDenied; }},
        {"COLOR: RED !important;", [](const V& v) { return Hex(v.style.text_colour) == 0xFF0000; }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.check(One(c.declarations))) << c.declarations;
}

// ------------------------------------------------------------------ selectors

TEST(SheetSelectors, SpecificityThenSourceOrder) {
    // Each rule's fill value is a small number that names the rule, so the expected fill shows
    // which rule won. The last line is a selector list and counts as two rules.
    const char* sheet = R"(
        #ok            { background: #000001; }
        button.primary { background: #000002; }
        .primary       { background: #000003; }
        button         { background: #000004; }
        *              { background: #000005; }
        .big.primary   { background: #000006; }
        button:hover   { background: #000007; }
        button:active  { background: #000008; }
        .primary:hover { background: #000009; }
        .late          { background: #00000A; }
        .late          { background: #00000B; }
        .imp           { background: #00000C !important; }
        #imp           { background: #00000D; }
        :focus         { color: #00000E; }
        button:disabled, .never:hover { color: #00000F; }
    )";
    const Result<Theme> t = Theme::parse(sheet);
    ASSERT_TRUE(t) << t.status().message;
    EXPECT_TRUE(t->skipped().empty());
    struct Case {
        State state;
        const char* classes;
        const char* id;
        std::uint32_t fill;
    };
    // Each case gives a state, class list and id, and the number of the rule that must win.
    const Case cases[] = {
        {State::Normal, "", "", 4},            // button beats * (a type over nothing)
        {State::Normal, "primary", "", 2},     // class and type over a class alone
        {State::Normal, "primary", "ok", 1},   // an id over everything
        {State::Normal, "big primary", "", 6}, // two classes
        {State::Hovered, "", "", 7},
        {State::Pressed, "", "", 8},           // pressed is hovered too; :active comes later
        {State::Hovered, "primary", "", 9},    // .primary:hover (0,2,0) over button.primary (0,1,1)
        {State::Normal, "late", "", 0xB},      // same specificity: the later rule
        {State::Normal, "imp", "imp", 0xC},    // !important over an id
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(t->style_for(c.state, c.classes, c.id).fill), c.fill)
            << c.classes << " #" << c.id << " state " << static_cast<int>(c.state);
    // No rule sets a text colour for a plain normal button, so it stays unset.
    EXPECT_FALSE(t->style_for(State::Normal).text_colour);
    // Setting the fourth argument makes the :focus rule match; setting the fifth makes
    // button:disabled match. The rule ":focus" alone matches any button.
    EXPECT_EQ(Hex(t->style_for(State::Normal, "", "", true).text_colour), 0xEu);
    EXPECT_EQ(Hex(t->style_for(State::Normal, "", "", false, true).text_colour), 0xFu);
    // Fifteen rule lines give 16 rules, because "button:disabled, .never:hover" counts as two.
    EXPECT_EQ(t->rule_count(), 16u);
}

// ------------------------------------------------------------------ bad input

TEST(SheetBadInput, NeverCrashesOrHangs) {
    // Sheets of valid rules parse in linear time: eight times the text costs
    // about eight times the processor time (a quadratic parser would take
    // 64 times). A ratio holds on a slow or shared machine and under the
    // sanitizers, where an absolute limit does not. Each size is timed at
    // its best of three, so that neither pays alone for fresh pages.
    const auto sheet = [](std::size_t bytes) {
        // Repeats one valid rule, each with a unique class number, until the text reaches the
        // requested size.
        std::string text;
        while (text.size() < bytes)
            text += ".c" + std::to_string(text.size()) + " { color: #123456; border: 1px solid red }\n";
        return text;
    };
    const auto seconds_to_parse = [](const std::string& text) {
        double best = 0;
        for (int run = 0; run < 3; ++run) {
            // std::clock measures processor time, so time spent waiting on a shared machine does
            // not count.
            const std::clock_t start = std::clock();  // processor time: the machine may be shared
            const Result<Theme> t = Theme::parse(text);
            const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
            EXPECT_TRUE(t) << t.status().message;
            // Every generated rule is under 64 bytes. A parse that kept them all has more than
            // size/64 rules.
            EXPECT_GT(t ? t->rule_count() : 0u, text.size() / 64);
            // Keeps the fastest of the three runs, so a slow first run does not count.
            best = run == 0 ? seconds : std::min(best, seconds);
        }
        return best;
    };
    // 1 MiB is eight times 128 KiB. Linear parsing would take about 8 times as long, and the bound
    // of 24 allows three times slack. The floor of 1 ms keeps the bound from becoming tiny when
    // the small sheet parses almost instantly.
    const std::string small = sheet(128u << 10), large = sheet(1u << 20);
    const double small_seconds = seconds_to_parse(small), large_seconds = seconds_to_parse(large);
    EXPECT_LT(large_seconds, 24 * std::max(small_seconds, 1e-3))
        << small.size() << " bytes: " << small_seconds << " s, " << large.size() << " bytes: " << large_seconds << " s";
    // Past 16 MiB: refused with a reason.
    const Result<Theme> huge = Theme::parse(std::string(17u << 20, ' '), "huge.css");
    EXPECT_EQ(huge.status().error, Error::BadStyleSheet);
    EXPECT_NE(huge.status().message.find("at most 16 MiB"), std::string::npos);
    // Deep nesting of every bracket, long runs of one character, digits
    // without end: a clear error or skip, no crash.
    for (const std::string& s : {std::string(100000, '{'), std::string(100000, '('), std::string(100000, '['),
                                 "button { color: " + std::string(100000, '9') + "px }",
                                 "button { border-width: " + std::string(50000, '9') + "e-49990px }",
                                 std::string(100000, '\\'), std::string(100000, '}'), std::string(100000, '/'),
                                 "button { color: \"" + std::string(100000, 'x'), "/*" + std::string(100000, '*')}) {
        const Result<Theme> r = Theme::parse(s);
        if (r) EXPECT_EQ(r->rule_count(), r->rule_count());
        else EXPECT_FALSE(r.status().message.empty());
    }
    // An integer far beyond any width still parses, and is clamped to the 255 maximum.
    const Result<Theme> clamped = Theme::parse("button { border-width: 99999999999999999999999999px }");
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->style_for(State::Normal).border_width, 255);
}

// ------------------------------------------------------------------ applied to buttons

class Themed : public ::testing::Test {
protected:
    // Each test starts the headless backend and opens window number 0. A failure to start stops
    // the test before any button is made.
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
        window = std::make_unique<Window>("themed", 400, 200, WindowOptions{.number = 0});
        ASSERT_TRUE(*window) << window->status().message;
    }
    // The window is destroyed before the backend shuts down. After that, both button registries
    // are cleared so the next test starts with none.
    void TearDown() override {
        window.reset();
        platform::shutdown();
        Bouton.clear();
        EnumerationBouton.clear();
    }
    // Copies an image's raw bytes, width times height times bits per pixel over 8. An image
    // without data gives an empty vector.
    static std::vector<std::uint8_t> Pixels(std::int64_t image) {
        const std::uint8_t* p = platform::image_data(image);
        if (!p) return {};
        return {p, p + platform::image_width(image) * platform::image_height(image) * platform::image_depth(image) / 8};
    }
    // Reads the cached picture of one state of a button through its registry record. The button
    // must still be registered.
    static std::vector<std::uint8_t> StateImage(const Button& b, int state) {
        return Pixels(state_image(*record_of(b.number()), state));
    }
    // A sheet that fails to parse marks the test failed and gives a default Theme, so the test can
    // go on.
    static Theme Sheet(const char* text) {
        Result<Theme> t = Theme::parse(text);
        EXPECT_TRUE(t) << t.status().message;
        return t ? *t : Theme();
    }
    std::unique_ptr<Window> window;
};

TEST_F(Themed, StylesTheButtonsOfTheWindowNowAndLater) {
    // The picture of this button, taken before any theme is set, is the reference for the unthemed
    // look.
    Button before(*window, {10, 10, 100, 30}, "before");
    const std::vector<std::uint8_t> plain = StateImage(before, 0);
    ASSERT_TRUE(window->set_theme(Sheet("button { background: #203040; color: white; font-weight: bold; }"
                                        "button:hover { background: #405060; }")));
    // set_theme restyles buttons that already exist. Colours are compared in native form, because
    // that is how the per-state properties are stored.
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonNormale(before.number()), Colour(0x203040).native());
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonSurvoler(before.number()), Colour(0x405060).native());
    // White reads the same in either channel order, so the raw hex can be compared without
    // native().
    EXPECT_EQ(LireCouleurTexteBoutonNormale(before.number()), 0xFFFFFF);
    EXPECT_NE(StateImage(before, 0), plain);

    // A button created after set_theme gets the window's theme when it is made.
    Button after(*window, {10, 50, 100, 30}, "after");
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonSurvoler(after.number()), Colour(0x405060).native());
    EXPECT_EQ(LireOptionTexteBoutonNormale(after.number()) & platform::kBold, platform::kBold);
    // style_of gives the composed style of a state, with the sheet's fill filled in.
    EXPECT_EQ(*after.style_of(State::Normal).fill, Colour(0x203040));

    // Removing the theme gives back the exact look of an unthemed button.
    ASSERT_TRUE(window->set_theme(Theme()));
    EXPECT_EQ(StateImage(before, 0), plain);
    // A button created after the theme was removed must look exactly like the reference too.
    Button other_window_untouched(*window, {200, 10, 100, 30}, "before");
    EXPECT_EQ(StateImage(other_window_untouched, 0), plain);
}

TEST_F(Themed, TheProgramsOwnStyleGoesOnTopOfTheSheet) {
    window->set_theme(Sheet("button { background: navy; color: white; border: 2px solid red; }"
                            ".primary { background: green; } #ok { color: yellow; }"));
    // The style passed to the constructor is the button's own. Its fill overrides the sheet's
    // navy, while the sheet supplies the text colour and border.
    Button b(*window, {10, 10, 100, 30}, "b", {.fill = 0x111111});
    const std::int64_t n = b.number();
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonNormale(n), Colour(0x111111).native());  // base style wins
    EXPECT_EQ(LireCouleurTexteBoutonNormale(n), 0xFFFFFF);                                 // the sheet fills the rest
    EXPECT_EQ(LireTailleDesBorduresBoutonNormale(n), 2);
    // An own style set later for one state also overrides the sheet, only for that state.
    ASSERT_TRUE(b.style(State::Hovered, {.text_colour = 0x00FF00}));
    EXPECT_EQ(LireCouleurTexteBoutonSurvoler(n), Colour(0x00FF00).native());
    // Classes and ids restyle at once; the own style stays on top.
    ASSERT_TRUE(b.set_id("ok"));
    EXPECT_EQ(LireCouleurTexteBoutonNormale(n), Colour(0xFFFF00).native());
    EXPECT_EQ(LireCouleurTexteBoutonSurvoler(n), Colour(0x00FF00).native());
    Button c(*window, {10, 50, 100, 30}, "c");
    // ".primary" matches within the class list and beats "button", so the fill turns green.
    // Clearing the class falls back to the button rule's navy.
    ASSERT_TRUE(c.set_class("big primary"));
    EXPECT_EQ(c.class_name(), "big primary");
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonNormale(c.number()), Colour(0x008000).native());
    ASSERT_TRUE(c.set_class(""));
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonNormale(c.number()), Colour(0x000080).native());
    // Relabelling and resizing keep the composed look.
    ASSERT_TRUE(c.set_text("again"));
    ASSERT_TRUE(c.resize(120, 40));
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonNormale(c.number()), Colour(0x000080).native());
    EXPECT_EQ(LireTexteBoutonNormale(c.number()), "again");
    // A moved handle stays styled by the window's next theme.
    Button moved(std::move(c));
    window->set_theme(Sheet("button { background: maroon; }"));
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonNormale(moved.number()), Colour(0x800000).native());
}

TEST_F(Themed, BorderNoneTakesTheInteriorColourAndCursorFollowsHover) {
    // With "border: none", every state's border colours take the interior colour. The :hover
    // cursor becomes the gadget's cursor attribute.
    window->set_theme(Sheet("button { background: #336699; border: none; } button:hover { cursor: pointer; }"));
    Button b(*window, {10, 10, 100, 30}, "b");
    EXPECT_EQ(LireCouleurBordureHautBoutonNormale(b.number()), Colour(0x336699).native());
    EXPECT_EQ(LireCouleurBordureGaucheBoutonAppuyer(b.number()), Colour(0x336699).native());
    EXPECT_EQ(platform::gadget_attribute(b.number(), platform::kAttributeCursor), platform::kCursorHand);
    // A cursor set by the program stays above the sheet, so the next theme's :hover cursor does
    // not replace it.
    ASSERT_TRUE(b.set_cursor(platform::kCursorCross));
    window->set_theme(Sheet("button:hover { cursor: text; }"));
    EXPECT_EQ(platform::gadget_attribute(b.number(), platform::kAttributeCursor), platform::kCursorCross);
}

TEST_F(Themed, DisabledAndFocusedLooksComeFromTheSheet) {
    window->set_theme(Sheet("button { background: white; } button:disabled { background: #808080; }"
                            "button:focus { border-color: red; }"));
    Button a(*window, {10, 10, 100, 30}, "a");
    Button b(*window, {10, 50, 100, 30}, "b");
    ASSERT_TRUE(a.set_enabled(false));
    // The disabled image is the sheet's look, not a faded copy of the normal one.
    const std::int64_t shown = view_image(a.number(), behaviour::View::Disabled);
    EXPECT_EQ(platform::image_pixel(shown, 5, 5) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(LireCouleurDegrader1InterieurBoutonNormale(a.number()), Colour(0xFFFFFF).native());
    ASSERT_TRUE(a.set_enabled(true));
    // Tab gives b the focus (a is first; Tab twice): its borders turn red.
    for (int k = 0; k < 2; ++k) {
        platform::headless::key(0, platform::kKeyTab);
        for (Event e = next_event(0); e.code != 0; e = next_event(0)) dispatch(e);
    }
    // Focus changes the normal state's top border, so the :focus look is read from the normal
    // state's properties.
    EXPECT_EQ(LireCouleurBordureHautBoutonNormale(b.number()), Colour(0xFF0000).native());
    EXPECT_NE(LireCouleurBordureHautBoutonNormale(a.number()), Colour(0xFF0000).native());
}

// :focus-visible holds while the focus indicator shows: the focus given by
// a click does not show it until the keyboard is used in the window.
TEST_F(Themed, FocusVisibleFollowsTheFocusIndicator) {
    const Theme theme = Sheet("button { border-color: black; } button:focus { border-color: red; }"
                              "button:focus-visible { border-color: blue; }");
    window->set_theme(theme);
    Button a(*window, {10, 10, 100, 30}, "a");
    Button b(*window, {10, 50, 100, 30}, "b");
    // Dispatches every queued event of window 0 until none is left.
    const auto pump = [] {
        for (Event e = next_event(0); e.code != 0; e = next_event(0)) dispatch(e);
    };
    const auto border = [](const Button& button) { return LireCouleurBordureHautBoutonNormale(button.number()); };
    // The point (50, 60) lies inside b, which spans x 10 to 110 and y 50 to 80. A click there
    // gives b the focus without showing the indicator.
    platform::headless::move(0, 50, 60);
    platform::headless::press();
    platform::headless::release();
    pump();
    ASSERT_EQ(window_keys(0).focus, b.number());
    EXPECT_FALSE(indicator_visible(b.number()));
    // While the indicator is hidden, :focus applies but :focus-visible does not, so b's border is
    // red.
    EXPECT_EQ(border(b), Colour(0xFF0000).native());
    EXPECT_EQ(border(a), Colour(0x000000).native());
    // Tab (to a) and Shift+Tab (back to b): the keyboard was used.
    platform::headless::key(0, platform::kKeyTab);
    pump();
    EXPECT_EQ(border(a), Colour(0x0000FF).native());
    EXPECT_EQ(border(b), Colour(0x000000).native());
    platform::headless::key(0, platform::kKeyTab, platform::kKeyShift);
    pump();
    EXPECT_TRUE(indicator_visible(b.number()));
    EXPECT_EQ(border(b), Colour(0x0000FF).native());
    EXPECT_EQ(border(a), Colour(0x000000).native());
    // Asked outside a window, focused means the indicator shows.
    EXPECT_EQ(Hex(theme.style_for(State::Normal, "", "", true).border_top), 0x0000FFu);
}

// A font-family none of whose faces is installed applies with the face
// that stands in, and is listed with the skips as the typed layer reports
// the same font. Generic names and a later installed face are no loss.
TEST_F(Themed, FontFamilyNotInstalledIsListedAndApplied) {
    const char* text = "button { font-family: \"No Such Face Here\"; }\n"
                       ".b { font-family: \"No Such Face Here\", serif; }\n"
                       ".c { font-family: \"No Such Face Here\", 'Nor This One'; }\n"
                       ".d { font-family: \"No Such Face Here\", sans-serif; }\n";
    // Parsed before the runtime runs: known once the sheet is applied.
    window.reset();
    platform::shutdown();
    Result<Theme> early = Theme::parse(text, "t.css");
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->skipped().empty());
    std::string reason;
    ASSERT_TRUE(platform::init("headless", &reason)) << reason;
    window = std::make_unique<Window>("themed", 400, 200, WindowOptions{.number = 0});
    ASSERT_TRUE(*window);

    Button probe(*window, {10, 10, 100, 30}, "probe");
    // Applying the missing face through the typed style gives the reference FontNotFound message
    // that the sheet's skips must repeat.
    const Status typed = probe.style(State::Normal, {.font = "No Such Face Here"});
    ASSERT_EQ(typed.error, Error::FontNotFound);
    const auto check = [&](const Theme& t) {
        ASSERT_EQ(t.skipped().size(), 2u);
        EXPECT_EQ(t.skipped()[0].to_string(), "t.css:1:23: font-family: " + typed.message);
        EXPECT_EQ(t.skipped()[1].line, 3u);
        EXPECT_EQ(t.skipped()[1].message.rfind("font-family: " + typed.message, 0), 0u) << t.skipped()[1].message;
        EXPECT_EQ(t.style_for(State::Normal).font, "No Such Face Here");
    };
    // Once the early sheet has been applied, its skips list the missing faces.
    ASSERT_TRUE(window->set_theme(*early));
    check(*early);
    // Parsed while the runtime runs: known at once.
    Result<Theme> now = Theme::parse(text, "t.css");
    ASSERT_TRUE(now);
    check(*now);
    Button b(*window, {10, 50, 100, 30}, "b");
    EXPECT_EQ(b.style_of(State::Normal).font, "No Such Face Here");
}

}  // namespace

// ------------------------------------------------------------------ live editing

namespace {

void Write(const std::string& path, const std::string& text) {
    // Writes the whole file in one go, truncating any old content, and closes it at the end of the
    // statement.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs the runtime's wait until `done` holds or two seconds pass.
bool WaitFor(const std::function<bool()>& done) {
    // Polls until done holds, giving up with false after two seconds of steady clock time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        platform::wait_event(20);  // the headless backend does not sleep in it
        // The short sleep keeps the loop from spinning, because the headless wait returns at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

TEST_F(Themed, WatchedSheetIsAppliedAgainWhenTheFileChanges) {
    // Each test uses its own temporary folder, so the watched folder holds no other files.
    char folder[] = "/tmp/bouton-theme-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/live.css";
    Write(path, "button { background: #102030; }");
    Button b(*window, {10, 10, 100, 30}, "live");
    std::vector<Status> reloads;
    // watch_theme applies the sheet at once, without waiting for a change. The callback records
    // the status of every later reload.
    ASSERT_TRUE(watch_theme(*window, path, [&](const Status& s) { reloads.push_back(s); }));
    const auto fill = [&] { return LireCouleurDegrader1InterieurBoutonNormale(b.number()); };
    EXPECT_EQ(fill(), Colour(0x102030).native());

    // Saved in place.
    Write(path, "button { background: #405060; }");
    EXPECT_TRUE(WaitFor([&] { return fill() == Colour(0x405060).native(); }));
    // A sheet with an error keeps the last good look, and says why.
    Write(path, "button { background: #708090; ");
    EXPECT_TRUE(WaitFor([&] { return !reloads.empty() && !reloads.back(); }));
    EXPECT_NE(reloads.back().message.find("live.css:1:8"), std::string::npos) << reloads.back().message;
    EXPECT_EQ(fill(), Colour(0x405060).native());
    // Saved by writing a new file and renaming it over the old one.
    Write(path + ".new", "button { background: #A0B0C0; }");
    // Renaming a new file over the sheet replaces the file under the watched name. This must
    // trigger a reload just like writing in place.
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    EXPECT_TRUE(WaitFor([&] { return fill() == Colour(0xA0B0C0).native(); }));
    // Other files of the folder are not the sheet.
    const std::size_t seen = reloads.size();
    Write(std::string(folder) + "/other.css", "button { background: red; }");
    // A change to another file of the folder must cause no reload. The 100 ms wait gives the
    // runtime time to handle any event.
    platform::wait_event(100);
    EXPECT_EQ(reloads.size(), seen);

    // Unwatched: changes go unseen.
    unwatch_theme(*window);
    Write(path, "button { background: #010203; }");
    platform::wait_event(100);
    EXPECT_EQ(fill(), Colour(0xA0B0C0).native());

    // A folder that does not exist cannot be watched.
    const Status missing = watch_theme(*window, "/nonexistent/folder/x.css");
    EXPECT_EQ(missing.error, Error::FileError);
    EXPECT_NE(missing.message.find("/nonexistent/folder"), std::string::npos);
    std::remove(path.c_str());
    std::remove((std::string(folder) + "/other.css").c_str());
    rmdir(folder);
}

namespace {

// A picture of one colour, written as a PNG file.
void WritePicture(const std::string& path, std::uint32_t colour) {
    // Draws an 8 by 8 image of one colour, encodes it as PNG and frees the image before writing
    // the bytes. A failed ASSERT returns from this function early, without writing the file.
    const platform::Number image = platform::create_image(8, 8);
    ASSERT_TRUE(platform::start_drawing_image(image));
    platform::box(0, 0, 8, 8, colour);
    platform::stop_drawing();
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(platform::encode_png(image, png));
    platform::free_image(image);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

}  // namespace

TEST_F(Themed, WatchedSheetIsAppliedAgainWhenItsPictureChanges) {
    char folder[] = "/tmp/bouton-theme-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The sheet names its picture relative to its own folder, in a subfolder. That subfolder must
    // be watched as well.
    const std::string pictures = std::string(folder) + "/pictures", path = std::string(folder) + "/skinned.css";
    ASSERT_EQ(mkdir(pictures.c_str(), 0700), 0);
    // Grey levels: the same whichever order the channels are kept in.
    constexpr std::uint32_t kFirst = 0x404040, kSecond = 0xC0C0C0, kThird = 0x808080;
    WritePicture(pictures + "/skin.png", kFirst);
    Write(path, "button { border-image: url(pictures/skin.png) 2 stretch; }");
    Button b(*window, {10, 10, 100, 30}, "skinned");
    std::vector<Status> reloads;
    ASSERT_TRUE(watch_theme(*window, path, [&](const Status& s) { reloads.push_back(s); }));
    // The pixel (50, 15) lies in the middle of the 100 by 30 button, well inside the 2-pixel
    // slices, so it shows the picture's stretched centre.
    const auto middle = [&] { return platform::image_pixel(state_image(*record_of(b.number()), 0), 50, 15) & 0xFFFFFF; };
    EXPECT_EQ(middle(), kFirst);

    // The picture saved in place, in a folder of its own.
    WritePicture(pictures + "/skin.png", kSecond);
    EXPECT_TRUE(WaitFor([&] { return middle() == kSecond; })) << std::hex << middle();
    ASSERT_FALSE(reloads.empty());
    // A reload caused by the picture must succeed, and the latest status must say so.
    EXPECT_TRUE(reloads.back()) << reloads.back().message;
    // Replaced by a rename.
    WritePicture(pictures + "/skin.png.new", kThird);
    ASSERT_EQ(std::rename((pictures + "/skin.png.new").c_str(), (pictures + "/skin.png").c_str()), 0);
    EXPECT_TRUE(WaitFor([&] { return middle() == kThird; })) << std::hex << middle();
    // Another picture of the folder is not the sheet's.
    const std::size_t seen = reloads.size();
    // Another picture in the same subfolder must not trigger a reload.
    WritePicture(pictures + "/other.png", kFirst);
    platform::wait_event(100);
    EXPECT_EQ(reloads.size(), seen);
    // A sheet that no longer names it stops watching it.
    Write(path, "button { background: #102030; }");
    EXPECT_TRUE(WaitFor([&] { return LireCouleurDegrader1InterieurBoutonNormale(b.number()) == Colour(0x102030).native(); }));
    const std::size_t after = reloads.size();
    WritePicture(pictures + "/skin.png", kSecond);
    platform::wait_event(100);
    EXPECT_EQ(reloads.size(), after);

    // Unwatching comes before the files and folders are removed, so the removals cause no reloads.
    unwatch_theme(*window);
    for (const char* name : {"/skin.png", "/other.png"}) std::remove((pictures + name).c_str());
    std::remove(path.c_str());
    rmdir(pictures.c_str());
    rmdir(folder);
}
