// Style sheets on arbitrary bytes: the parser either fails with a message
// naming a line and column, or gives rules that the cascade can read for
// every state. The tokenizer is checked to end with one End token and to
// make progress on every token.
#include <bouton/button.hpp>

#include "typed/css.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace bouton;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const css::Input input = css::decode(text);
    css::TokenCursor cursor{&input.text};
    std::size_t tokens = 0;
    for (;;) {
        const std::size_t before = cursor.at;
        const css::Token t = css::next_token(cursor);
        if (t.type == css::Tok::End) break;
        if (cursor.at <= before) std::abort();  // no progress
        if (++tokens > input.text.size() + 1) std::abort();
    }

    const Result<Theme> theme = Theme::parse(text, "f.css");
    if (!theme) {
        const std::string& m = theme.status().message;
        if (theme.status().error != Error::BadStyleSheet || m.rfind("f.css:", 0) != 0) std::abort();
        return 0;
    }
    for (const SheetSkip& s : theme->skipped())
        if (s.line == 0 || s.column == 0 || s.message.empty()) std::abort();
    for (const State state : {State::Normal, State::Hovered, State::Pressed})
        (void)theme->style_for(state, "a b primary", "ok", true, true);
    return 0;
}
