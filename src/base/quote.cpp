#include "base/quote.h"

namespace base {

std::string echoed(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    const std::string_view shown = text.substr(0, echoedLength);
    std::string out;
    out.reserve(shown.size() + 24);
    for (const char ch : shown) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c >= 127 || ch == '"' || ch == '\\') {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15u];
        } else {
            out += ch;
        }
    }
    if (shown.size() < text.size()) out += "... (" + std::to_string(text.size()) + " characters)";
    return out;
}

std::string quote(std::string_view text) { return "\"" + echoed(text) + "\""; }

}  // namespace base
