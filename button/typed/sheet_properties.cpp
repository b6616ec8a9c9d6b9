// The style sheet's properties: each one's handler turns a declaration's
// value into the Style fields it sets, or says why it cannot. Colours and
// lengths are read here too.
#include "css.h"
#include "core/fade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace bouton::css {

// Keeps pointers to the nodes that are not whitespace, in order. The pointers point into the given
// vector, so they stay usable only while it lives unchanged; every handler below gets its tokens
// through this or comma_parts.
Nodes significant(const std::vector<Node>& nodes) {
    Nodes out;
    for (const Node& n : nodes)
        if (n.token.type != Tok::Whitespace) out.push_back(&n);
    return out;
}

namespace {

// The CSS named colours (CSS Color Level 4), sorted for a binary search.
constexpr std::pair<std::string_view, std::uint32_t> kNamedColours[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F}, {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520}, {"gray", 0x808080}, {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"grey", 0x808080},
    {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C}, {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF}, {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3}, {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00}, {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3}, {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE}, {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585}, {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD}, {"navy", 0x000080}, {"oldlace", 0xFDF5E6},
    {"olive", 0x808000}, {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500}, {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6}, {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F},
    {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6}, {"purple", 0x800080},
    {"rebeccapurple", 0x663399}, {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D}, {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD}, {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4}, {"tan", 0xD2B48C}, {"teal", 0x008080}, {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32},
};

// ------------------------------------------------------------------ values

// Splits at top-level commas; each part without whitespace.
std::vector<Nodes> comma_parts(const std::vector<Node>& nodes) {
    // Starts with one empty part so that a value with no comma still yields one part: "a, b" gives
    // two parts, an empty value gives one empty part and a trailing comma gives an empty last
    // part. read_cursor relies on there always being at least one part.
    std::vector<Nodes> out(1);
    for (const Node& n : nodes) {
        // Only commas at this level split; commas inside a function stay in that node's children,
        // which are not walked here.
        if (n.token.type == Tok::Comma) out.emplace_back();
        else if (n.token.type != Tok::Whitespace) out.back().push_back(&n);
    }
    return out;
}

// Takes a null node and returns false for it, so callers can pass a missing node. The token text
// is lowered before comparing, so name must be given in lower case.
bool is_ident(const Node* n, std::string_view name) {
    return n && n->token.type == Tok::Ident && lower(n->token.text) == name;
}

// Clamps before rounding, so 300 gives 255, -5 gives 0 and 127.5 gives 128, since lround rounds
// halves away from zero.
int channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

// Builds the quoted text that error messages show for a value: an ident keeps its spelling, a
// function shows as name(), a hash regains its '#'. Strings and other token types are not echoed.
std::string describe(const Node& n) {
    const Token& t = n.token;
    switch (t.type) {
    case Tok::Ident: return "\"" + t.text + "\"";
    case Tok::Function: return t.text + "()";
    case Tok::Hash: return "\"#" + t.text + "\"";
    case Tok::String: return "a string";
    case Tok::Number:
    case Tok::Percentage:
    case Tok::Dimension: {
        char number[32];
        // %g keeps six significant digits, so 12 px prints as "12px" and 0.125 as "0.125"; a
        // percentage gets '%' and a dimension its unit text.
        std::snprintf(number, sizeof number, "%g", t.number);
        return "\"" + (number + (t.type == Tok::Percentage ? std::string("%") : t.type == Tok::Dimension ? t.text : "")) + "\"";
    }
    default: return "this value";
    }
}

// Why a number is not a `what` in `units` (units other than those, a
// percentage, none at all); "" for what is not a number.
std::string unit_problem(const Token& t, const char* what, const char* units) {
    // For "2em" as a length with units "px" this gives "the unit em is not supported (use px)"; a
    // unitless 3 gives "a length needs a unit (px)". The empty result tells the caller to write
    // its own message.
    if (t.type == Tok::Dimension) return "the unit " + t.text + " is not supported (use " + units + ")";
    if (t.type == Tok::Percentage) return std::string("percentages are not supported (use ") + units + ")";
    if (t.type == Tok::Number) return std::string("a ") + what + " needs a unit (" + units + ")";
    return "";
}

bool hex_colour(const std::string& h, Rgba& out) {
    // Only the four CSS hex lengths are read; the digits are checked before any channel is built,
    // so v never holds more than eight values.
    if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
    std::uint32_t v[8];
    for (std::size_t k = 0; k < h.size(); ++k) {
        const char c = h[k];
        if (c >= '0' && c <= '9') v[k] = static_cast<std::uint32_t>(c - '0');
        else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') v[k] = static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
        else return false;
    }
    // Alpha starts at 255 so the three and six digit forms come out opaque.
    std::uint32_t ch[4] = {0, 0, 0, 255};
    // A short digit is doubled by multiplying by 17: "#f80" gives 15, 8, 0, which become 255, 136,
    // 0, so rgb is 0xFF8800 with alpha 1.
    if (h.size() <= 4)
        for (std::size_t k = 0; k < h.size(); ++k) ch[k] = v[k] * 17;
    else
        for (std::size_t k = 0; k < h.size() / 2; ++k) ch[k] = v[2 * k] * 16 + v[2 * k + 1];
    out.rgb = ch[0] << 16 | ch[1] << 8 | ch[2];
    out.alpha = ch[3] / 255.0;
    return true;
}

// rgb() and rgba(): three channels (numbers 0 to 255 or percentages) and an
// optional alpha (0 to 1 or a percentage), with commas or with spaces and
// a '/'. Values out of range are clamped, as CSS does.
bool rgb_function(const Node& f, Rgba& out, std::string& why) {
    // Holds the channel and alpha nodes only; commas and the '/' are dropped as they are checked.
    std::vector<const Node*> parts;
    const Nodes all = significant(f.children);
    // The syntax is chosen once for the whole call: any comma makes it the comma form, and no
    // comma makes it the space form with an optional '/'.
    const bool commas = std::any_of(all.begin(), all.end(), [](const Node* n) { return n->token.type == Tok::Comma; });
    int slash_at = -1;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Token& t = all[k]->token;
        if (commas && t.type == Tok::Comma) {
            // In the comma form a comma may not lead, trail or follow another comma, so
            // "rgb(1,,2,3)" is refused here rather than later as a wrong count.
            if (k == 0 || k + 1 == all.size() || all[k + 1]->token.type == Tok::Comma) return why = "an empty argument in " + f.token.text + "()", false;
            continue;
        }
        if (!commas && t.type == Tok::Delim && t.text == "/") {
            // The '/' counts only in the space form, only once and only after exactly three
            // channels; slash_at then records that the alpha is the fourth part.
            if (slash_at >= 0 || parts.size() != 3) return why = "'/' must come after three channels in " + f.token.text + "()", false;
            slash_at = static_cast<int>(parts.size());
            continue;
        }
        // In the comma form every value after the first must come straight after a comma, so
        // "rgb(1, 2 3)" is refused.
        if (commas && k > 0 && all[k - 1]->token.type != Tok::Comma) return why = "a ',' is missing in " + f.token.text + "()", false;
        parts.push_back(all[k]);
    }
    if (parts.size() != 3 && parts.size() != 4) return why = f.token.text + "() takes three channels and an optional alpha", false;
    // Four space-separated values with no '/' are refused, since slash_at stays -1.
    if (!commas && parts.size() == 4 && slash_at != 3) return why = "the alpha of " + f.token.text + "() follows a '/'", false;
    int rgb[3];
    for (int k = 0; k < 3; ++k) {
        const Token& t = parts[k]->token;
        if (t.type == Tok::Number) rgb[k] = channel(t.number);
        else if (t.type == Tok::Percentage) rgb[k] = channel(t.number * 255 / 100);
        else return why = describe(*parts[k]) + " is not a colour channel in " + f.token.text + "()", false;
    }
    // Packs the channels as 0xRRGGBB; each is already clamped to 0 to 255, so the shifts cannot
    // overlap.
    out.rgb = static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    out.alpha = 1;
    if (parts.size() == 4) {
        const Token& t = parts[3]->token;
        if (t.type == Tok::Number) out.alpha = std::clamp(t.number, 0.0, 1.0);
        else if (t.type == Tok::Percentage) out.alpha = std::clamp(t.number / 100, 0.0, 1.0);
        else return why = describe(*parts[3]) + " is not an alpha in " + f.token.text + "()", false;
    }
    return true;
}

// Dispatches on the token type; on failure why holds a message for the reader of the sheet and out
// is left as it was.
bool parse_colour(const Node* n, Rgba& out, std::string& why) {
    if (!n) return why = "a colour is missing", false;
    const Token& t = n->token;
    if (t.type == Tok::Hash) {
        if (hex_colour(t.text, out)) return true;
        return why = "\"#" + t.text + "\" is not a colour (use #rgb, #rrggbb, #rgba or #rrggbbaa)", false;
    }
    if (t.type == Tok::Ident) {
        // named_colour also answers "transparent", with alpha 0.
        if (const auto c = named_colour(t.text)) return out = *c, true;
        return why = "\"" + t.text + "\" is not a colour name", false;
    }
    if (t.type == Tok::Function) {
        // Function names are compared in lower case, so RGB() is read too; the message keeps the
        // spelling as written.
        const std::string name = lower(t.text);
        if (name == "rgb" || name == "rgba") return rgb_function(*n, out, why);
        return why = t.text + "() is not a colour function we read (use rgb() or rgba())", false;
    }
    return why = describe(*n) + " is not a colour", false;
}

// An opaque colour, for the fields that have no alpha.
bool opaque_colour(const Node* n, Colour& out, std::string& why) {
    Rgba c;
    if (!parse_colour(n, c, why)) return false;
    // Any alpha under 1 is refused, so "transparent" and rgba() with alpha 0.5 both fail here;
    // only box-shadow reads parse_colour directly and keeps the alpha.
    if (c.alpha < 1) return why = "translucent colours are only drawn in box-shadow", false;
    // The alpha is dropped here since it is known to be 1; only the packed rgb goes into the
    // Colour.
    out = Colour(static_cast<unsigned>(c.rgb));
    return true;
}

// A length in pixels: a px dimension, or 0.
bool parse_length(const Node* n, double& px, std::string& why) {
    // A null node means the value ran out, so callers can pass the next position without checking
    // it.
    if (!n) return why = "a length is missing", false;
    const Token& t = n->token;
    // The unit is matched in any case ("PX" too); the number is kept as written, including
    // negatives, which each caller refuses or clamps.
    if (t.type == Tok::Dimension && lower(t.text) == "px") return px = t.number, true;
    // A unitless number is a length only when it is exactly 0, as in CSS; "3" falls through to the
    // "needs a unit" message.
    if (t.type == Tok::Number && t.number == 0) return px = 0, true;
    why = unit_problem(t, "length", "px");
    if (why.empty()) why = describe(*n) + " is not a length";
    return false;
}

// Clamps to lo and hi, then rounds: with lo 1, 0.6 gives 1; with hi 255, 300 gives 255.
int to_pixels(double px, int lo, int hi) { return static_cast<int>(std::lround(std::clamp(px, double(lo), double(hi)))); }

// ------------------------------------------------------------------ properties

bool read_gradient(const Node& f, Values& out, std::string& why) {
    // Splits the function's arguments at commas, as comma_parts does, dropping whitespace, so "to
    // right, red, blue" gives three parts.
    std::vector<Nodes> args;
    args.emplace_back();
    for (const Node& n : f.children) {
        if (n.token.type == Tok::Comma) args.emplace_back();
        else if (n.token.type != Tok::Whitespace) args.back().push_back(&n);
    }
    bool vertical = true, reversed = false;
    std::size_t first = 0;
    const Nodes& d = args[0];
    // A leading "to ..." or any dimension marks the first part as a direction; otherwise that part
    // is taken as the first colour and the default stays top to bottom.
    if (!d.empty() && (is_ident(d[0], "to") || d[0]->token.type == Tok::Dimension)) {
        first = 1;
        std::string side;
        // Only a single side word is read; "to top right" has three nodes, leaves side empty and
        // is refused below.
        if (is_ident(d[0], "to") && d.size() == 2 && d[1]->token.type == Tok::Ident) {
            side = lower(d[1]->token.text);
        } else if (d.size() == 1 && d[0]->token.type == Tok::Dimension && lower(d[0]->token.text) == "deg") {
            // Folds any angle into 0 to 360: -90deg gives fmod -90, plus 360 is 270, which becomes
            // "left"; 450deg gives 90, "right". Angles other than the four quarter turns leave
            // side empty and are refused.
            const double deg = std::fmod(std::fmod(d[0]->token.number, 360) + 360, 360);
            side = deg == 0 ? "top" : deg == 90 ? "right" : deg == 180 ? "bottom" : deg == 270 ? "left" : "";
        }
        // The two fill colours run left to right or top to bottom; "left" and "top" are those runs
        // swapped, which reversed applies after the colours are read.
        if (side == "right") vertical = false;
        else if (side == "left") vertical = false, reversed = true;
        else if (side == "bottom") vertical = true;
        else if (side == "top") vertical = true, reversed = true;
        else return why = "linear-gradient() goes to right, left, bottom or top (or 0, 90, 180, 270deg)", false;
    }
    // Exactly two colour parts must follow the direction; first is 0 or 1 and there is always at
    // least one part, so the subtraction cannot wrap.
    if (args.size() - first != 2) return why = "linear-gradient() takes two colours", false;
    Colour c[2];
    for (int k = 0; k < 2; ++k) {
        const Nodes& a = args[first + k];
        // A part with more than one node is a colour with a position, as in "red 20%".
        if (a.size() != 1) return why = a.empty() ? "a colour of linear-gradient() is missing" : "colour stops with positions are not supported", false;
        if (!opaque_colour(a[0], c[k], why)) return false;
    }
    if (reversed) std::swap(c[0], c[1]);
    // fill is the start colour and fill_to the end, already swapped for left or top gradients.
    out.style.fill = c[0];
    out.style.fill_to = c[1];
    out.style.gradient = true;
    out.style.direction = vertical ? Direction::Vertical : Direction::Horizontal;
    return true;
}

// Shared by background, background-color and background-image, so each of them takes either a
// colour or a linear-gradient().
bool read_background(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const Nodes v = significant(value);
    if (v.size() != 1) return why = "takes one colour or one linear-gradient()", false;
    if (v[0]->token.type == Tok::Function && lower(v[0]->token.text) == "linear-gradient") return read_gradient(*v[0], out, why);
    Colour c;
    if (!opaque_colour(v[0], c, why)) return false;
    out.style.fill = c;
    // A solid colour sets both ends to the same colour and clears gradient, so a gradient set
    // earlier is undone.
    out.style.fill_to = c;
    out.style.gradient = false;
    return true;
}

// Three outcomes: false when the node is not a style word at all, so the caller can try it as
// something else; true with none set for solid, none or hidden; true with why set and none
// untouched for a CSS style that is known but not drawn.
bool read_border_style_word(const Node* n, std::optional<bool>& none, std::string& why) {
    if (!n || n->token.type != Tok::Ident) return false;
    const std::string s = lower(n->token.text);
    if (s == "solid") return none = false, true;
    if (s == "none" || s == "hidden") return none = true, true;
    if (s == "dashed" || s == "dotted" || s == "double" || s == "groove" || s == "ridge" || s == "inset" || s == "outset") {
        why = "only solid borders are drawn (not " + s + ")";
        return true;
    }
    return false;
}

// border and border-<side>: a width, a style and a colour, in any order,
// each at most once. A side takes no width of its own.
bool read_border_shorthand(const std::vector<Node>& value, Values& out, std::string& why, int side) {
    const Nodes v = significant(value);
    // Each part is empty until its word is seen; an empty part leaves that piece of the Values
    // unchanged.
    std::optional<double> width;
    std::optional<bool> none;
    std::optional<Colour> colour;
    for (const Node* n : v) {
        std::string style_why;
        double px = 0;
        std::string ignored;
        // Once a style has been read, later style words are not taken as styles and fall through
        // to the colour test, which refuses them.
        if (!none && read_border_style_word(n, none, style_why)) {
            if (!style_why.empty()) return why = style_why, false;
            continue;
        }
        if (!width && parse_length(n, px, ignored)) {
            if (px < 0) return why = "a border width cannot be negative", false;
            width = px;
            continue;
        }
        const Tok type = n->token.type;
        // A number that is not a valid length, such as "2em" or a bare 3, gets the unit message
        // from parse_length rather than being tried as a colour.
        if (!width && (type == Tok::Dimension || type == Tok::Percentage || type == Tok::Number)) return why = ignored, false;
        Colour c;
        if (!colour && opaque_colour(n, c, why)) {
            colour = c;
            continue;
        }
        // The colour parser's own message is kept for an ident, as with "\"foo\" is not a colour
        // name"; other tokens get the general message.
        if (why.empty() || n->token.type != Tok::Ident) why = describe(*n) + " is not a border width, style or colour";
        return false;
    }
    if (v.empty()) return why = "no value", false;
    if (side >= 0 && width) return why = "a width per side is not supported; use border-width", false;
    if (width) {
        // A width under half a pixel means no border at all, even next to "solid": "0 solid red"
        // sets border_none but still sets the colour. Otherwise the width is rounded and kept in 1
        // to 255, so 1.2px gives 1 and 300px gives 255.
        if (*width < 0.5) none = true;
        else out.style.border_width = to_pixels(*width, 1, 255);
    }
    if (none) out.border_none = *none;
    if (colour) {
        // side is -1 for border and 0 to 3 for top, right, bottom and left, as the wrappers below
        // pass it; -1 sets the shared border colour.
        switch (side) {
        case -1: out.style.border = colour; break;
        case 0: out.style.border_top = colour; break;
        case 1: out.style.border_right = colour; break;
        case 2: out.style.border_bottom = colour; break;
        default: out.style.border_left = colour; break;
        }
    }
    return true;
}

bool read_border(const std::vector<Node>& v, Values& o, std::string& w, const std::string&) { return read_border_shorthand(v, o, w, -1); }
bool read_border_top(const std::vector<Node>& v, Values& o, std::string& w, const std::string&) { return read_border_shorthand(v, o, w, 0); }
bool read_border_right(const std::vector<Node>& v, Values& o, std::string& w, const std::string&) { return read_border_shorthand(v, o, w, 1); }
bool read_border_bottom(const std::vector<Node>& v, Values& o, std::string& w, const std::string&) { return read_border_shorthand(v, o, w, 2); }
bool read_border_left(const std::vector<Node>& v, Values& o, std::string& w, const std::string&) { return read_border_shorthand(v, o, w, 3); }

// One to four lengths that must be equal (one value for the four sides or
// corners).
bool read_one_length(const std::vector<Node>& value, double& px, std::string& why, const char* what) {
    // Up to four values are accepted, as in the CSS form for four sides or corners, but they must
    // all be the same.
    const Nodes v = significant(value);
    if (v.empty() || v.size() > 4) return why = std::string("takes one ") + what, false;
    for (std::size_t k = 0; k < v.size(); ++k) {
        // A '/' is a delimiter token, not a length, so it must be checked before parse_length,
        // which would report it as not a length.
        if (v[k]->token.type == Tok::Delim && v[k]->token.text == "/") return why = "elliptical corners ('/') are not supported", false;
        double p = 0;
        if (!parse_length(v[k], p, why)) return false;
        if (p < 0) return why = std::string("a ") + what + " cannot be negative", false;
        // Each value is compared with the one before, so "4px 4px 4px" passes and "4px 5px" fails;
        // px holds the shared value at the end.
        if (k > 0 && p != px) return why = std::string("one ") + what + " for all four is supported, not one each", false;
        px = p;
    }
    return true;
}

bool read_border_width(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    double px = 0;
    if (!read_one_length(value, px, why, "width")) return false;
    // Under half a pixel only marks the border as none and leaves the stored width; a visible
    // width also clears border_none, so "border-width: 2px" brings back a border that was set to
    // none.
    if (px < 0.5) out.border_none = true;
    else out.style.border_width = to_pixels(px, 1, 255), out.border_none = false;
    return true;
}

bool read_border_style(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const Nodes v = significant(value);
    std::optional<bool> none;
    // A failure from read_border_style_word with no message, such as an unknown word or more than
    // one value, gets the general message; the ternary keeps any message it did write.
    if (v.size() != 1 || !read_border_style_word(v[0], none, why)) return why.empty() ? why = "takes solid or none", false : false;
    // A message here means a known but undrawn style such as dashed; none was not set, so it must
    // not be read.
    if (!why.empty()) return false;
    out.border_none = *none;
    return true;
}

bool read_border_colour(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const Nodes v = significant(value);
    if (v.empty() || v.size() > 4) return why = "takes one to four colours", false;
    Colour c[4];
    for (std::size_t k = 0; k < v.size(); ++k)
        if (!opaque_colour(v[k], c[k], why)) return false;
    // top, right, bottom, left, the missing ones copied as CSS does.
    const std::size_t n = v.size();
    // Fills in the CSS way: "red blue" gives top and bottom red, right and left blue; three values
    // give the left the right's colour.
    const Colour top = c[0], right = n > 1 ? c[1] : c[0], bottom = n > 2 ? c[2] : c[0], left = n > 3 ? c[3] : right;
    out.style.border_top = top;
    out.style.border_right = right;
    out.style.border_bottom = bottom;
    out.style.border_left = left;
    return true;
}

// Side follows the order top, right, bottom, left, as in the kProperties entries; any value above
// 2 sets the left.
template <int Side>
bool read_border_side_colour(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const Nodes v = significant(value);
    if (v.size() != 1) return why = "takes one colour", false;
    Colour c;
    if (!opaque_colour(v[0], c, why)) return false;
    (Side == 0 ? out.style.border_top : Side == 1 ? out.style.border_right : Side == 2 ? out.style.border_bottom : out.style.border_left) = c;
    return true;
}

bool read_border_radius(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    double px = 0;
    if (!read_one_length(value, px, why, "radius")) return false;
    // Negative radii were refused by read_one_length; the upper clamp only keeps huge values
    // within an int.
    out.style.corner_radius = to_pixels(px, 0, 100000);
    return true;
}

bool read_box_shadow(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const std::vector<Nodes> parts = comma_parts(value);
    // "none" must be the whole value; it replaces any shadow set earlier.
    if (parts.size() == 1 && parts[0].size() == 1 && is_ident(parts[0][0], "none")) {
        out.style.shadow = Shadow::none();
        return true;
    }
    // A comma means a list of shadows, which is refused; the parts are checked against "none"
    // first so that none is not taken for a one-item list.
    if (parts.size() != 1) return why = "one shadow is supported, not a list", false;
    // The defaults stand for the pieces a declaration leaves out: no blur, opacity 1 and not
    // inset, with the colour built from 0 when none is given.
    Shadow s{0, 0, 0, Colour(0), 1.0, false};
    std::vector<double> lengths;
    bool have_colour = false;
    for (const Node* n : parts[0]) {
        if (is_ident(n, "inset")) {
            if (s.inset) return why = "inset is given twice", false;
            s.inset = true;
            continue;
        }
        double px = 0;
        std::string ignored;
        if (parse_length(n, px, ignored)) {
            if (have_colour && !lengths.empty()) return why = "the lengths of a shadow come together", false;
            lengths.push_back(px);
            continue;
        }
        Rgba c;
        // Unlike the other properties, the alpha is kept here as the shadow's opacity, so rgba(0,
        // 0, 0, 0.3) gives a translucent shadow.
        if (!have_colour && parse_colour(n, c, why)) {
            have_colour = true;
            s.colour = Colour(static_cast<unsigned>(c.rgb));
            s.opacity = c.alpha;
            continue;
        }
        // A number that failed parse_length, such as "2em", reports the unit problem instead of a
        // colour error.
        if (n->token.type == Tok::Dimension || n->token.type == Tok::Number || n->token.type == Tok::Percentage)
            return why = ignored, false;
        // why is still empty when a second colour is met, since parse_colour is skipped after the
        // first.
        if (why.empty()) why = describe(*n) + " is not part of a shadow";
        return false;
    }
    // The first two lengths are the x and y offsets; two to four are allowed, with blur and spread
    // optional.
    if (lengths.size() < 2 || lengths.size() > 4) return why = "a shadow takes two to four lengths: x, y, blur, spread", false;
    // Offsets may be negative and are kept within 1000 pixels either way: -2000px gives -1000.
    s.dx = to_pixels(lengths[0], -1000, 1000);
    s.dy = to_pixels(lengths[1], -1000, 1000);
    if (lengths.size() > 2) {
        if (lengths[2] < 0) return why = "a shadow's blur cannot be negative", false;
        s.blur = to_pixels(lengths[2], 0, 1000);
    }
    if (lengths.size() > 3) {
        // Only a spread of exactly 0 is accepted, and it is not stored.
        if (lengths[3] != 0) return why = "a shadow's spread is not supported", false;
    }
    out.style.shadow = s;
    return true;
}

// border-image: url(file) top right bottom left [fill] [stretch|repeat].
bool read_border_image(const std::vector<Node>& value, Values& out, std::string& why, const std::string& folder) {
    const Nodes v = significant(value);
    if (v.size() == 1 && is_ident(v[0], "none")) {
        // An empty Skin holds no picture, which clears any border image set earlier.
        out.style.skin = Skin{};  // no picture: no skin
        return true;
    }
    if (v.empty()) return why = "no value", false;
    struct {
        std::string path;
        int top = 0, right = 0, bottom = 0, left = 0;
        bool tile = false;
    } s;
    std::size_t k = 0;
    const Token& u = v[0]->token;
    // The tokenizer may give an unquoted url(...) as one Url token or a quoted one as a url
    // function with a string inside; both forms are accepted.
    if (u.type == Tok::Url) {
        s.path = u.text;
    } else if (u.type == Tok::Function && lower(u.text) == "url") {
        const Nodes a = significant(v[0]->children);
        if (a.size() != 1 || a[0]->token.type != Tok::String) return why = "url() takes one file name", false;
        s.path = a[0]->token.text;
    } else if (u.type == Tok::BadUrl) {
        return why = "this url() is malformed (quote a name with spaces or brackets)", false;
    } else {
        return why = "starts with url(file)", false;
    }
    if (s.path.empty()) return why = "url() names no file", false;
    ++k;
    std::vector<double> slices;
    for (; k < v.size(); ++k) {
        const Token& t = v[k]->token;
        // Slices are pixels of the picture: a bare number or px; the loop stops at the first other
        // token so the keywords after it are read next.
        if (t.type == Tok::Number || (t.type == Tok::Dimension && lower(t.text) == "px")) {
            if (t.number < 0) return why = "a slice cannot be negative", false;
            slices.push_back(t.number);
            continue;
        }
        if (t.type == Tok::Percentage) return why = "percentage slices are not supported (use pixels of the picture)", false;
        if (t.type == Tok::Dimension) return why = unit_problem(t, "slice", "px or a number (pixels of the picture)"), false;
        break;
    }
    // At least one slice must follow url(); "url(a.png) repeat" fails here because the slice loop
    // stops at once.
    if (slices.empty() || slices.size() > 4) return why = "takes one to four slices after url() (top right bottom left)", false;
    const std::size_t n = slices.size();
    // Missing slices are copied as in border-color: "10 20" gives top and bottom 10, right and
    // left 20.
    const double top = slices[0], right = n > 1 ? slices[1] : top, bottom = n > 2 ? slices[2] : top,
                 left = n > 3 ? slices[3] : right;
    // The clamp to 1 << 20 keeps a huge slice within an int; negatives were refused above.
    s.top = to_pixels(top, 0, 1 << 20);
    s.right = to_pixels(right, 0, 1 << 20);
    s.bottom = to_pixels(bottom, 0, 1 << 20);
    s.left = to_pixels(left, 0, 1 << 20);
    std::optional<bool> tile;
    for (; k < v.size(); ++k) {
        // fill may appear anywhere among the keywords and is skipped.
        if (is_ident(v[k], "fill")) continue;  // the middle is always drawn
        if (v[k]->token.type == Tok::Delim && v[k]->token.text == "/") return why = "border-image widths and outsets ('/') are not supported", false;
        bool t = false;
        if (is_ident(v[k], "stretch")) t = false;
        else if (is_ident(v[k], "repeat")) t = true;
        else if (is_ident(v[k], "round") || is_ident(v[k], "space")) return why = "round and space are not supported (use stretch or repeat)", false;
        else return why = describe(*v[k]) + " is not stretch or repeat", false;
        // The same keyword may repeat, as in "repeat repeat", but stretch and repeat together are
        // refused; with neither, the picture is stretched.
        if (tile && *tile != t) return why = "stretch and repeat cannot be mixed", false;
        tile = t;
    }
    s.tile = tile.value_or(false);
    // A relative path is taken from the given folder: folder "skins" and "btn.png" give
    // "skins/btn.png"; a path starting with '/' or an empty folder leaves it as written.
    if (!folder.empty() && s.path.front() != '/') s.path = folder + "/" + s.path;
    Skin skin;
    skin.left = s.left, skin.top = s.top, skin.right = s.right, skin.bottom = s.bottom, skin.tile = s.tile;
    out.skin_path = s.path;  // when the runtime does not run yet: loaded when the sheet is first applied
    // The picture is loaded at once only while the platform runs; a load failure then rejects the
    // declaration with the loader's message.
    if (platform::running()) {
        auto picture = Picture::load(s.path);
        if (!picture) return why = picture.status().message, false;
        skin.picture = *picture;
    }
    out.style.skin = skin;
    return true;
}

bool read_colour(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const Nodes v = significant(value);
    if (v.size() != 1) return why = "takes one colour", false;
    Colour c;
    if (!opaque_colour(v[0], c, why)) return false;
    // Only the text colour is set; the background and border colours are left alone.
    out.style.text_colour = c;
    return true;
}

bool read_font_family(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    std::vector<std::string> families;
    for (const Nodes& part : comma_parts(value)) {
        if (part.empty()) return why = "an empty family name", false;
        std::string name;
        // A family is either one quoted string or a run of bare words joined by single spaces, so
        // Open Sans and "Open Sans" both give "Open Sans".
        if (part.size() == 1 && part[0]->token.type == Tok::String) {
            name = part[0]->token.text;
        } else {
            for (const Node* n : part) {
                if (n->token.type != Tok::Ident) return why = describe(*n) + " is not a family name (quote it)", false;
                if (!name.empty()) name += ' ';
                name += n->token.text;
            }
        }
        families.push_back(name);
    }
    // The whole list replaces any list set earlier; nothing is merged.
    out.families = std::move(families);
    return true;
}

bool read_font_size(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const Nodes v = significant(value);
    if (v.size() != 1) return why = "takes one size", false;
    const Token& t = v[0]->token;
    double points = 0;
    // Both units are turned into points; 16px times 0.75 gives 12pt, which is then rounded and
    // kept in 1 to 400.
    if (t.type == Tok::Dimension && lower(t.text) == "pt") points = t.number;
    else if (t.type == Tok::Dimension && lower(t.text) == "px") points = t.number * 0.75;  // 96 pixels an inch
    else {
        why = unit_problem(t, "font size", "pt or px");
        if (why.empty()) why = describe(*v[0]) + " is not a size in pt or px";
        return false;
    }
    // Zero and negative sizes are refused before clamping, so they do not become the lower bound
    // of 1.
    if (points <= 0) return why = "a font size must be above 0", false;
    out.style.font_size = to_pixels(points, 1, 400);
    return true;
}

bool read_font_weight(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const Nodes v = significant(value);
    if (v.size() != 1) return why = "takes one weight", false;
    const Token& t = v[0]->token;
    // bolder and lighter are taken as fixed bold and normal, not relative to an inherited weight.
    if (is_ident(v[0], "bold") || is_ident(v[0], "bolder")) out.style.bold = true;
    else if (is_ident(v[0], "normal") || is_ident(v[0], "lighter")) out.style.bold = false;
    else if (t.type == Tok::Number && t.number >= 1 && t.number <= 1000) out.style.bold = t.number >= 600;
    else return why = describe(*v[0]) + " is not a weight (bold, normal, or 1 to 1000)", false;
    return true;
}

bool read_font_style(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const Nodes v = significant(value);
    if (v.size() == 1 && (is_ident(v[0], "italic") || is_ident(v[0], "oblique"))) return out.style.italic = true, true;
    if (v.size() == 1 && is_ident(v[0], "normal")) return out.style.italic = false, true;
    return why = "takes italic, oblique or normal", false;
}

bool read_text_decoration(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const Nodes v = significant(value);
    // "none" alone clears both lines; it cannot be combined with the other words.
    if (v.size() == 1 && is_ident(v[0], "none")) return out.style.underline = out.style.strike_out = false, true;
    bool underline = false, strike = false;
    for (const Node* n : v) {
        // Each word may appear once, in either order; a repeated word falls to the error branch.
        if (is_ident(n, "underline") && !underline) underline = true;
        else if (is_ident(n, "line-through") && !strike) strike = true;
        else return why = describe(*n) + " is not underline, line-through or none", false;
    }
    // Checked after the loop since an empty value does not enter it; any accepted value sets both
    // flags, so "underline" alone also clears line-through.
    if (v.empty()) return why = "no value", false;
    out.style.underline = underline;
    out.style.strike_out = strike;
    return true;
}

bool read_cursor(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    // A list of cursors: url() pictures are passed over, the keyword decides.
    const std::vector<Nodes> parts = comma_parts(value);
    // Only the last comma part is looked at; earlier parts, such as url() pictures, are never
    // examined.
    const Nodes& last = parts.back();
    if (last.size() != 1 || last[0]->token.type != Tok::Ident) return why = "ends with a cursor keyword", false;
    static const std::pair<std::string_view, platform::Cursor> kCursors[] = {
        {"auto", platform::kCursorDefault},           {"default", platform::kCursorDefault},
        {"pointer", platform::kCursorHand},           {"text", platform::kCursorIBeam},
        {"crosshair", platform::kCursorCross},        {"wait", platform::kCursorBusy},
        {"progress", platform::kCursorBusy},          {"not-allowed", platform::kCursorDenied},
        {"no-drop", platform::kCursorDenied},         {"move", platform::kCursorArrows},
        {"all-scroll", platform::kCursorArrows},      {"ew-resize", platform::kCursorLeftRight},
        {"col-resize", platform::kCursorLeftRight},   {"ns-resize", platform::kCursorUpDown},
        {"row-resize", platform::kCursorUpDown},      {"nesw-resize", platform::kCursorLeftDownRightUp},
        {"nwse-resize", platform::kCursorLeftUpRightDown}, {"none", platform::kCursorInvisible},
    };
    const std::string name = lower(last[0]->token.text);
    // A linear scan over a short table; the name was lowered, so "Pointer" matches too.
    for (const auto& [word, shape] : kCursors)
        if (word == name) return out.cursor = shape, true;
    return why = "\"" + last[0]->token.text + "\" is not a cursor we have", false;
}

// One time: "120ms", "0.12s" or 0; negative times are refused, longer
// ones than the longest fade are cut to it.
bool read_transition_duration(const std::vector<Node>& value, Values& out, std::string& why, const std::string&) {
    const Nodes parts = significant(value);
    if (parts.size() != 1) return why = "takes one time, as 120ms or 0.12s", false;
    const Token& t = parts[0]->token;
    double ms = 0;
    // Both units are matched in any case and turned into milliseconds: 0.12s gives 120.
    if (t.type == Tok::Dimension && lower(t.text) == "ms")
        ms = t.number;
    else if (t.type == Tok::Dimension && lower(t.text) == "s")
        ms = t.number * 1000;
    else if (!(t.type == Tok::Number && t.number == 0))
        return why = describe(*parts[0]) + " is not a time (ms or s)", false;
    // Negatives are refused before the clamp; 5s is cut to kLongestTransitionMs.
    if (ms < 0) return why = "a transition cannot last less than 0 s", false;
    out.transition_ms = static_cast<int>(std::lround(std::min(ms, double(kLongestTransitionMs))));
    return true;
}

// Sorted by name.
constexpr Property kProperties[] = {
    {"background", read_background, false},
    {"background-color", read_background, false},
    {"background-image", read_background, false},
    {"border", read_border, false},
    {"border-bottom", read_border_bottom, false},
    {"border-bottom-color", read_border_side_colour<2>, false},
    {"border-color", read_border_colour, false},
    {"border-image", read_border_image, true},
    {"border-left", read_border_left, false},
    {"border-left-color", read_border_side_colour<3>, false},
    {"border-radius", read_border_radius, false},
    {"border-right", read_border_right, false},
    {"border-right-color", read_border_side_colour<1>, false},
    {"border-style", read_border_style, false},
    {"border-top", read_border_top, false},
    {"border-top-color", read_border_side_colour<0>, false},
    {"border-width", read_border_width, false},
    {"box-shadow", read_box_shadow, false},
    {"color", read_colour, false},
    {"cursor", read_cursor, true},
    {"font-family", read_font_family, false},
    {"font-size", read_font_size, false},
    {"font-style", read_font_style, false},
    {"font-weight", read_font_weight, false},
    {"text-decoration", read_text_decoration, false},
    {"text-decoration-line", read_text_decoration, false},
    {"transition-duration", read_transition_duration, false},
};
// Checked at compile time so a new entry put out of order fails the build; the strict comparison
// also rules out duplicate names. The third field is true only for border-image and cursor.
static_assert([] {
    for (std::size_t k = 1; k < std::size(kProperties); ++k)
        if (!(kProperties[k - 1].name < kProperties[k].name)) return false;
    return true;
}(), "kProperties is searched by halves: keep it sorted");

}  // namespace

// A binary search by the static_assert's order; the name is compared as given, with no lowering
// here, and nullptr means the property is not known.
const Property* find_property(std::string_view name) {
    const auto it = std::lower_bound(std::begin(kProperties), std::end(kProperties), name,
                                     [](const Property& p, std::string_view n) { return p.name < n; });
    return it == std::end(kProperties) || it->name != name ? nullptr : it;
}

// The name is lowered first, so "Red" matches. "transparent" is answered before the search, with
// rgb 0 and alpha 0; every table entry is opaque.
std::optional<Rgba> named_colour(std::string_view name) {
    const std::string lowered = lower(name);
    if (lowered == "transparent") return Rgba{0, 0};
    // This search needs kNamedColours sorted by name; unlike kProperties, no static_assert checks
    // that order.
    const auto it = std::lower_bound(std::begin(kNamedColours), std::end(kNamedColours), lowered,
                                     [](const auto& entry, const std::string& n) { return entry.first < n; });
    if (it == std::end(kNamedColours) || it->first != lowered) return std::nullopt;
    return Rgba{it->second, 1};
}

}  // namespace bouton::css
