# Doxygen input filter for the public headers, whose comments are plain //
# comments written for people reading the header:
#  - the comment block at the top of a file documents the file;
#  - a comment block right above declarations documents them: one
#    declaration, or each of a run of them up to the next blank line or
#    comment (a member group, whose comment each member shares);
#  - a comment at the end of a line documents what that line declares;
#  - the section rules ("// ---- images") are dropped.
# Line numbers are kept, so that warnings point at the header's own lines.
function braces_balanced(s,   o, c) {
    o = gsub(/\{/, "{", s)
    c = gsub(/\}/, "}", s)
    return o == c
}
function trailing(s) {
    if (s ~ /\/\*\*</) return s
    if (s ~ /[;,{][ \t]*\/\/ /) sub(/[ \t]*\/\/ /, " ///< ", s)
    return s
}
# Prints the pending run of declaration lines, as a member group when it
# follows a comment and holds more than one declaration.
function flush(   i, n, ok, decls) {
    n = run_n
    if (n == 0) return
    ok = run_documented
    decls = 0
    for (i = 1; i <= n; i++) {
        if (!braces_balanced(run[i]) || (run[i] ~ /^[ \t]*#/ && run[i] !~ /^#define/)) ok = 0
        if (run[i] ~ /^#define/) decls++
        else decls += count_decls(run[i])
    }
    for (i = 1; i <= n; i++) run[i] = trailing(run[i])
    close_group = 0
    if (ok && decls > 1) {
        run[1] = "/**@{*/ " run[1]
        close_group = 1
    }
    for (i = 1; i <= n; i++) print run[i]
    run_n = 0
    run_documented = 0
}
# The column of a code line's trailing comment, 0 when it has none.
function trailing_col(s,   i) {
    if (s ~ /^[ \t]*\/\//) return 0
    i = index(s, "// ")
    return i
}
# How many declarations a line ends: its semicolons outside comments, or one
# for an inline body.
function count_decls(s,   n) {
    sub(/[ \t]*\/\/.*$/, "", s)
    gsub(/\/\*\*<[^*]*\*\//, "", s)
    n = gsub(/;/, ";", s)
    if (n == 0 && s ~ /\}[ \t]*$/) n = 1
    return n
}
# A member line that declares several names ("int x = 0, y = 0;  // text")
# becomes one declaration a name on the same line, each with the comment.
function split_names(line,   code, comment, indent, type, rest, parts, n, i, out) {
    code = line
    comment = ""
    if (match(code, /[ \t]*\/\/ .*$/)) {
        comment = substr(code, RSTART, RLENGTH)
        sub(/^[ \t]*\/\/ /, "", comment)
        code = substr(code, 1, RSTART - 1)
    }
    if (code !~ /^[ \t]+[A-Za-z_][A-Za-z0-9_:<>]*[ \t]+[A-Za-z_][A-Za-z0-9_]*[^;(]*,[^;(]*;[ \t]*$/) return line
    if (code ~ /[()]/) return line
    match(code, /^[ \t]+[A-Za-z_][A-Za-z0-9_:<>]*[ \t]+/)
    type = substr(code, 1, RLENGTH)
    rest = substr(code, RLENGTH + 1)
    match(code, /^[ \t]+/)
    indent = substr(code, 1, RLENGTH)
    sub(/;[ \t]*$/, "", rest)
    n = split(rest, parts, /,[ \t]*/)
    out = ""
    for (i = 1; i <= n; i++) {
        out = out (i == 1 ? type : " " substr(type, length(indent) + 1)) parts[i] ";"
        if (comment != "") out = out " /**< " comment " */"
    }
    return out
}
# The line that ends a run, with the end of the run's group in front.
function ends_run(line) {
    cont_col = 0
    flush()
    print (close_group ? "/**@}*/ " : "") line
    close_group = 0
}
# The file's comment: a block indented by four spaces after an empty line is
# code, marked on the empty lines around it.
function print_head(   i, in_code, line) {
    in_code = 0
    for (i = 1; i <= head_n; i++) {
        line = head[i]
        if (!in_code && line == "" && head[i + 1] ~ /^    / && i < head_n) { line = "\\code{.cpp}"; in_code = 1 }
        else if (in_code && line !~ /^    / && line != "") { print "\\endcode " line; in_code = 0; continue }
        else if (in_code && line == "" && head[i + 1] !~ /^    /) { line = "\\endcode"; in_code = 0 }
        if (!in_code) line = text(line)
        if (i == head_n) line = line (in_code ? " \\endcode" : "") " \\file"
        print "/// " line
    }
}
# "#name" in a comment is text ("#RRGGBB"), not a link request.
function text(s) {
    gsub(/#[A-Za-z]/, "\\\\&", s)
    return s
}
BEGIN { top = 1; head_n = 0; run_n = 0; run_documented = 0; after_comment = 0 }
top && /^\/\// {
    sub(/^\/\/ ?/, "")
    head[++head_n] = $0
    next
}
top {
    top = 0
    print_head()
    print
    next
}
/^[ \t]*\/\/ ?----/ { ends_run(""); after_comment = 0; next }
# A comment under a line's trailing comment, at the same column, goes on.
/^[ \t]*\/\// && run_n > 0 && cont_col > 0 && index($0, "//") == cont_col {
    sub(/\/\//, "///<")
    run[++run_n] = text($0)
    next
}
/^[ \t]*\/\// { sub(/\/\//, "///"); ends_run(text($0)); after_comment = 1; next }
/^[ \t]*$/ || /^[ \t]*\};?[ \t]*$/ || /^[ \t]*(public|private|protected):/ { ends_run($0); after_comment = 0; next }
{
    if (run_n == 0) run_documented = after_comment
    after_comment = 0
    cont_col = trailing_col($0)
    run[++run_n] = split_names($0)
}
END { flush(); if (close_group) print "/**@}*/" }
