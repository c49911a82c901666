#include "util/PrintableText.h"

#include "util/Utf8.h"

namespace engine {

namespace {

// The length of the UTF-8 character at text[at] when it is well formed and neither a control
// character (U+0080 to U+009F, encoded C2 80 to C2 9F) nor one that turns the direction of
// the text around it (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069); 0 otherwise.
std::size_t printableCharacter(std::string_view text, std::size_t at) {
    const std::size_t length = utf8SequenceLength(text, at);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const bool control = length == 2 && byte(0) == 0xc2 && byte(1) < 0xa0;
    const bool direction =
        length == 3 && byte(0) == 0xe2 &&
        ((byte(1) == 0x80 && (byte(2) == 0x8e || byte(2) == 0x8f || (byte(2) >= 0xaa && byte(2) <= 0xae))) ||
         (byte(1) == 0x81 && byte(2) >= 0xa6 && byte(2) <= 0xa9));
    return control || direction ? 0 : length;
}

} // namespace

std::string printable(std::string_view text, std::size_t most) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    std::size_t at = 0;
    // Each piece is what one character (or one byte that is none) shows as.
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        std::string piece;
        std::size_t length = 1;
        if (c >= 0x20 && c < 0x7f) {
            piece.assign(1, static_cast<char>(c));
        } else if (c == '\n' || c == '\t' || c == '\r') {
            piece = c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
        } else if (const std::size_t character = c >= 0x80 ? printableCharacter(text, at) : 0; character > 0) {
            length = character;
            piece.assign(text.substr(at, length));
        } else {
            piece = {'\\', 'x', kHex[c >> 4], kHex[c & 0xfu]};
        }
        if (out.size() + piece.size() > most)
            break;
        out += piece;
        at += length;
    }
    if (at < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace engine
