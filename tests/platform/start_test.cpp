// The presentation a program offers and SOLVARIN_VIDEO chooses, with the
// messages and statuses of a start that cannot be made: unset, the first
// one chosen unasked, then the next where it may start, each said before
// it is tried; by name, that one alone; a word none is named by refused
// with the words there are.  A start that cannot be made comes back to
// the caller, presentation or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/seam.h"

namespace {

// Two presentations that start or fail as a case says, and a headless
// one; which of them started, in order.
struct Fake {
    bool aStarts = false, bStarts = false, bWorthTrying = true;
    std::vector<std::string> tried;
} fake;

struct FakeBackend final : platform::Backend {};

std::unique_ptr<platform::Backend> startA(std::string& whyNot) {
    fake.tried.push_back("a");
    if (fake.aStarts) return std::make_unique<FakeBackend>();
    whyNot = "no a here";
    return nullptr;
}
std::unique_ptr<platform::Backend> startB(std::string& whyNot) {
    fake.tried.push_back("b");
    if (fake.bStarts) return std::make_unique<FakeBackend>();
    whyNot = "no b here";
    return nullptr;
}
std::unique_ptr<platform::Backend> startHeadless(std::string&) {
    fake.tried.push_back("headless");
    return std::make_unique<FakeBackend>();
}

platform::Presentations offered() {
    platform::PresentationEntry a;
    a.name = "a";
    a.start = startA;
    a.unasked = true;
    a.cannotStart = "cannot open an a";
    a.advice = "Try harder.";
    platform::PresentationEntry b;
    b.name = "b";
    b.start = startB;
    b.unasked = true;
    b.worthTrying = [] { return fake.bWorthTrying; };
    b.cannotStart = "cannot run as b";
    b.instead = "the clock runs as b";
    b.norInstead = "nor as b";
    platform::PresentationEntry h;
    h.name = "headless";
    h.start = startHeadless;
    h.headless = true;
    platform::Presentations p;
    p.entries = {a, b, h};
    return p;
}

struct Outcome {
    std::vector<std::string> tried;
    std::optional<platform::StartFailure> failure;
    std::string said;  // on standard error while starting
};

using Environment = std::vector<std::pair<const char*, const char*>>;

Outcome start(const char* video, const Environment& env = {},
              platform::Presentation presentation = platform::Presentation::screen) {
    for (const char* v : {"SOLVARIN_VIDEO", "SOLVARIN_KEYS", "SOLVARIN_TRACE", "SOLVARIN_SOUND_LOG", "SOLVARIN_CLOCK",
                          "SOLVARIN_HARDWARE", "SOLVARIN_PASS_RATE"})
        unsetenv(v);
    if (video) setenv("SOLVARIN_VIDEO", video, 1);
    for (const auto& [name, value] : env) setenv(name, value, 1);
    fake.tried.clear();
    char name[] = "solvarin";
    char* argv[] = {name, nullptr};
    Outcome o;
    testing::internal::CaptureStderr();
    o.failure = platform::initialise(1, argv, offered(), presentation);
    o.said = testing::internal::GetCapturedStderr();
    o.tried = fake.tried;
    return o;
}

using Tried = std::vector<std::string>;

TEST(StartPresentation, ChosenUnaskedByNameOrRefused) {
    struct Case {
        const char* what;
        const char* video;  // null: unset
        bool aStarts, bStarts, bWorthTrying;
        Tried tried;
        std::string said;
        std::string failure;  // "": started
    };
    const Case cases[] = {
        {"unset: the first", nullptr, true, true, true, {"a"}, "", ""},
        {"empty is unset", "", true, true, true, {"a"}, "", ""},
        {"unset: the next where the first fails", nullptr, false, true, true, {"a", "b"},
         "solvarin: cannot open an a (no a here): the clock runs as b.\n", ""},
        {"unset: neither", nullptr, false, false, true, {"a", "b"},
         "solvarin: cannot open an a (no a here): the clock runs as b.\n",
         "solvarin: cannot open an a (no a here; nor as b: no b here).\nTry harder.\n"},
        {"unset: the next not tried where it cannot start", nullptr, false, true, false, {"a"}, "",
         "solvarin: cannot open an a (no a here).\nTry harder.\n"},
        {"by name: that one alone", "b", true, true, true, {"b"}, "", ""},
        {"by name: its own failure", "b", true, false, true, {"b"}, "", "solvarin: cannot run as b (no b here).\n"},
        {"by name: the first, failing, is not followed", "a", false, true, true, {"a"}, "",
         "solvarin: cannot open an a (no a here).\nTry harder.\n"},
        {"by name: headless, never unasked", "headless", false, false, true, {"headless"}, "", ""},
        {"a word none is named by", "window", true, true, true, {}, "",
         "solvarin: SOLVARIN_VIDEO must be \"a\", \"b\" or \"headless\" (got \"window\")\n"},
        {"names are whole and exact", "A", true, true, true, {}, "",
         "solvarin: SOLVARIN_VIDEO must be \"a\", \"b\" or \"headless\" (got \"A\")\n"},
    };
    for (const Case& c : cases) {
        fake.aStarts = c.aStarts;
        fake.bStarts = c.bStarts;
        fake.bWorthTrying = c.bWorthTrying;
        const Outcome o = start(c.video);
        EXPECT_EQ(o.tried, c.tried) << c.what;
        EXPECT_EQ(o.said, c.said) << c.what;
        EXPECT_EQ(o.failure ? o.failure->message : "", c.failure) << c.what;
        if (o.failure) {
            EXPECT_EQ(o.failure->status, 1) << c.what;
        }
    }
}

// The settings are checked before any presentation starts, each fault
// with its own status; a program without a screen reads no
// SOLVARIN_VIDEO and runs on the headless presentation.
TEST(StartPresentation, SettingsFirstAndNoScreen) {
    fake.aStarts = fake.bStarts = true;
    Outcome o = start("a", {{"SOLVARIN_KEYS", "{nonsense}"}});
    EXPECT_TRUE(o.tried.empty());
    ASSERT_TRUE(o.failure);
    EXPECT_EQ(o.failure->status, 3);
    EXPECT_EQ(o.failure->message, "solvarin: SOLVARIN_KEYS: unknown key name {nonsense}\n");

    o = start(nullptr, {{"SOLVARIN_TRACE", "/nonexistent/trace"}});
    EXPECT_TRUE(o.tried.empty());
    ASSERT_TRUE(o.failure);
    EXPECT_EQ(o.failure->status, 1);
    EXPECT_EQ(o.failure->message, "solvarin: cannot write the trace file /nonexistent/trace: No such file or directory\n");

    o = start("window", {}, platform::Presentation::none);
    EXPECT_EQ(o.tried, Tried{"headless"});
    EXPECT_FALSE(o.failure);
    unsetenv("SOLVARIN_VIDEO");
}

}  // namespace
