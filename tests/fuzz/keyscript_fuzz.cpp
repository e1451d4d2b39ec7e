// The key-script parser over arbitrary text: a script of valid items or a
// refusal with a message; text without braces is typed as it stands.
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>

#include "check.h"
#include "platform/seam.h"

// Parses the fuzz input once and checks the outcome: a refusal ends the run after its message is
// checked, while an accepted script has each item checked by kind and, if it holds no brace, is
// compared byte for byte with the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::deque<platform::ScriptItem> items;
    std::string error;
    const bool ok = platform::parseKeyScript(text, items, error);
    if (!ok) {
        FUZZ_CHECK(!error.empty());
        // Only a brace can make a script invalid, so a refusal of plain text is itself a failure.
        FUZZ_CHECK(text.find('{') != std::string::npos);
        return 0;
    }
    // No item comes from fewer than one character, so empty text must give no items.
    FUZZ_CHECK(items.size() <= text.size());
    for (const platform::ScriptItem& item : items) {
        switch (item.kind) {
            case platform::ScriptItem::Key:
            case platform::ScriptItem::ExtendedKey: break;
            case platform::ScriptItem::Pass:
                FUZZ_CHECK(std::isfinite(item.number) && item.number >= 0 && item.number < 1e13);
                // Pass takes whole numbers only: 2 holds, 2.5 fails. Wait below may have a
                // fraction.
                FUZZ_CHECK(item.number == std::floor(item.number));
                break;
            case platform::ScriptItem::Wait:
                // Its milliseconds must fit a 64-bit count.
                FUZZ_CHECK(std::isfinite(item.number) && item.number >= 0 && item.number < 1e13);
                break;
            case platform::ScriptItem::Shot:
                FUZZ_CHECK(!item.name.empty() && item.name.find('/') == std::string::npos);
                FUZZ_CHECK(item.name != "." && item.name != "..");
                break;
            default: FUZZ_CHECK(false);
        }
    }
    if (text.find('{') == std::string::npos) {
        FUZZ_CHECK(items.size() == text.size());
        // The cast keeps bytes above 127 positive where char is signed: 0xE9 must match code 233,
        // not -23.
        for (std::size_t k = 0; k < text.size(); ++k)
            FUZZ_CHECK(items[k].kind == platform::ScriptItem::Key &&
                       items[k].code == static_cast<std::uint8_t>(text[k]));
    }
    return 0;
}
