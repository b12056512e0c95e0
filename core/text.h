// Text carried between the UTF-16 side (windows, UI) and the UTF-8 side
// (SQLite, libtorrent), and the wide-text formatter.
#pragma once

#include <string>

// One text held twice: `w` is the UTF-16 form, `u8` the UTF-8 form. `u8` is not
// kept in step with `w`: ToUtf8 fills it on demand.
struct StringPair {
    std::u16string w;
    std::string u8;
};

// Sets pair.u8 to the UTF-8 form of pair.w (up to its first NUL) and returns it.
// A failed conversion gives an empty text.
std::string& ToUtf8(StringPair& pair);

// Sets out to the UTF-16 form of a zero-terminated UTF-8 text; a null text
// leaves out empty. Invalid sequences become U+FFFD.
void Utf8ToWide(std::u16string& out, const char* text);

// Sets out to the formatted text and returns it. "%s" takes a UTF-16 string
// (const char16_t*); "%%" is a literal percent sign. A format that cannot be
// processed gives an empty text. Results of any length are produced whole.
std::u16string& FormatW(std::u16string& out, const char16_t* format, ...);
