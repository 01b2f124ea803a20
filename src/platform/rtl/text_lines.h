#pragma once
// The lines of a text as a string list's SetText takes them: each ended by CR, LF or CR LF, and no
// line after the last line end. Readers that take a file's lines as views of its text split it here,
// so that they see the lines a string list would.

#include <string_view>

#include "platform/rtl/char_set_find.h"

namespace tv {

// Calls `line(std::string_view)` for each line of `text`, in order.
template <class F>
void ForEachTextLine(std::string_view text, F&& line) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = FindFirstOf<'\r', '\n'>(text, pos);
        if (end == std::string_view::npos) end = text.size();
        line(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
}

}  // namespace tv
