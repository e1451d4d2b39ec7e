// Glyph drawing from arbitrary font bytes at arbitrary positions, colours,
// write functions and plane masks: nothing outside the drawing page and
// its enabled planes changes, and XOR drawing twice restores the picture.
//
// Input: slot, colour, background, function, plane mask, page, x (2 bytes),
// y (2 bytes), text length, the text, then the font bytes (padded with
// zeros to a whole table, as a file shorter than that is refused before
// drawing).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "ega/ega.h"
#include "ega/font.h"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
};

std::uint8_t pattern(std::size_t plane, std::size_t offset) {
    return static_cast<std::uint8_t>((offset * 13 + plane * 37 + (offset >> 9)) & 0xFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool once = [] {
        ega::resetDriverState();
        ega::buildRowTable();
        ega::loadFontSlot(0);  // initialises the slot table (built-in sets)
        return true;
    }();
    (void)once;

    Reader in{data, size};
    const int slot = in.byte() & 3;
    const std::uint8_t colour = in.byte() & 15;
    const std::uint8_t background = in.byte();
    const std::uint8_t functions[4] = {ega::FN_REPLACE, ega::FN_AND, ega::FN_OR, ega::FN_XOR};
    const std::uint8_t function = functions[in.byte() & 3];
    const std::uint8_t planeMask = in.byte() & 15;
    const std::uint8_t page = in.byte() & 1;
    const std::uint16_t xs = static_cast<std::uint16_t>(in.byte() | (in.byte() << 8));
    const std::uint16_t ys = static_cast<std::uint16_t>(in.byte() | (in.byte() << 8));
    const auto x = static_cast<std::int16_t>(xs);
    const auto y = static_cast<std::int16_t>(ys);
    const std::size_t textLength = in.byte();
    std::string text;
    for (std::size_t k = 0; k < textLength && in.pos < in.size; ++k) text.push_back(static_cast<char>(in.byte()));

    const std::size_t height = ega::fontHeights[static_cast<std::size_t>(slot)];
    std::vector<std::uint8_t> table(height * 256, 0);
    for (std::size_t k = 0; k < table.size() && in.pos < in.size; ++k) table[k] = in.byte();

    std::array<ega::FontSlot, 4>& slots = ega::fontSlots();
    const std::uint8_t* saved = slots[static_cast<std::size_t>(slot)].glyphTable;
    slots[static_cast<std::size_t>(slot)].glyphTable = table.data();

    ega::DrawState& st = ega::drawState();
    st.fontSlot = static_cast<std::uint8_t>(slot);
    st.colour = colour;
    st.backgroundColour = background <= 15 ? background : 255;
    st.writeFunction = function;
    st.planeMask = planeMask;
    st.drawPage = page;
    ega::adapterRegisters().writeMode = 0;

    static const auto before = [] {
        auto r = std::make_unique<ega::FrameBuffer>();
        for (std::size_t p = 0; p < 4; ++p)
            for (std::size_t o = 0; o < ega::planeBytes; ++o) (*r)[p][o] = pattern(p, o);
        return r;
    }();
    ega::FrameBuffer& fb = ega::frameBuffer();
    fb = *before;

    ega::drawText(x, y, text);

    const std::size_t first = page ? ega::pageStride : 0;
    const std::size_t last = first + ega::pageBytes;  // one past the page
    for (std::size_t p = 0; p < 4; ++p) {
        const auto* now = fb[p].data();
        const auto* was = (*before)[p].data();
        if (!((planeMask >> p) & 1u)) {
            FUZZ_CHECK(std::memcmp(now, was, ega::planeBytes) == 0);
        } else {
            FUZZ_CHECK(std::memcmp(now, was, first) == 0);
            FUZZ_CHECK(std::memcmp(now + last, was + last, ega::planeBytes - last) == 0);
        }
    }
    if (function == ega::FN_XOR) {
        ega::drawText(x, y, text);
        FUZZ_CHECK(fb == *before);
    }
    slots[static_cast<std::size_t>(slot)].glyphTable = saved;
    return 0;
}
