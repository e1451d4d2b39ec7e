// The terminal's key decoding over arbitrary bytes, as three common
// terminals would send them: every key is a code page 437 byte, or 0
// followed by the scan code of an extended key, and no byte makes more
// than one key.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "check.h"
#include "terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const terminals[] = {"xterm", "tmux-256color", "linux"};
    const char* terminal = terminals[data[0] % 3];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::deque<std::uint8_t> keys = terminal::decodeTerminalBytes(terminal, bytes);
    std::size_t count = 0;
    for (std::size_t i = 0; i < keys.size(); ++i, ++count) {
        if (keys[i] != 0) continue;
        // An extended key: its scan code follows and is never 0.
        FUZZ_CHECK(i + 1 < keys.size());
        FUZZ_CHECK(keys[i + 1] != 0);
        ++i;
    }
    FUZZ_CHECK(count <= bytes.size());
    return 0;
}
