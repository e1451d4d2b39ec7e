// The key script's grammar, and the console and keyboard driven by it:
// line reading with echo and backspace, extended keys as 0 then the scan
// code.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/seam.h"
#include "platform/platform.h"

namespace {

using platform::ScriptItem;

struct Expected {
    ScriptItem::Kind kind;
    int code;
    double number;
    std::string name;
};

TEST(KeyScript, GoodScripts) {
    struct Case {
        std::string script;
        std::vector<Expected> items;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"x", {{ScriptItem::Key, 'x', 0, ""}}},
        {"a b", {{ScriptItem::Key, 'a', 0, ""}, {ScriptItem::Key, ' ', 0, ""}, {ScriptItem::Key, 'b', 0, ""}}},
        {"{Enter}{Esc}{Backspace}{Tab}",
         {{ScriptItem::Key, 13, 0, ""}, {ScriptItem::Key, 27, 0, ""}, {ScriptItem::Key, 8, 0, ""},
          {ScriptItem::Key, 9, 0, ""}}},
        {"{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
         {{ScriptItem::ExtendedKey, 72, 0, ""}, {ScriptItem::ExtendedKey, 80, 0, ""},
          {ScriptItem::ExtendedKey, 75, 0, ""}, {ScriptItem::ExtendedKey, 77, 0, ""},
          {ScriptItem::ExtendedKey, 71, 0, ""}, {ScriptItem::ExtendedKey, 79, 0, ""},
          {ScriptItem::ExtendedKey, 73, 0, ""}, {ScriptItem::ExtendedKey, 81, 0, ""},
          {ScriptItem::ExtendedKey, 82, 0, ""}, {ScriptItem::ExtendedKey, 83, 0, ""}}},
        {"{F1}{F10}{F11}{F12}",
         {{ScriptItem::ExtendedKey, 59, 0, ""}, {ScriptItem::ExtendedKey, 68, 0, ""},
          {ScriptItem::ExtendedKey, 133, 0, ""}, {ScriptItem::ExtendedKey, 134, 0, ""}}},
        {"{pass 2}t{wait 1.5}{shot e-1_x.y}",
         {{ScriptItem::Pass, 0, 2, ""}, {ScriptItem::Key, 't', 0, ""}, {ScriptItem::Wait, 0, 1.5, ""},
          {ScriptItem::Shot, 0, 0, "e-1_x.y"}}},
        {"{wait 0}", {{ScriptItem::Wait, 0, 0, ""}}},
        // The last pass the display cycle's counter reaches.
        {"{pass 2147483647}", {{ScriptItem::Pass, 0, 2147483647, ""}}},
        // A brace without its closing partner is typed as it stands.
        {"a{b", {{ScriptItem::Key, 'a', 0, ""}, {ScriptItem::Key, '{', 0, ""}, {ScriptItem::Key, 'b', 0, ""}}},
        {"}", {{ScriptItem::Key, '}', 0, ""}}},
    };
    for (const Case& c : cases) {
        std::deque<ScriptItem> items;
        std::string error;
        ASSERT_TRUE(platform::parseKeyScript(c.script, items, error)) << c.script << ": " << error;
        ASSERT_EQ(items.size(), c.items.size()) << c.script;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].kind, c.items[i].kind) << c.script << " item " << i;
            if (c.items[i].kind == ScriptItem::Key || c.items[i].kind == ScriptItem::ExtendedKey) {
                EXPECT_EQ(items[i].code, c.items[i].code) << c.script << " item " << i;
            }
            EXPECT_DOUBLE_EQ(items[i].number, c.items[i].number) << c.script << " item " << i;
            EXPECT_EQ(items[i].name, c.items[i].name) << c.script << " item " << i;
        }
    }
}

TEST(KeyScript, BadScriptsSayWhatIsWrong) {
    const char* bad[] = {
        "{}",          "{enter}",     "{F13}",         "{Up }",        "{Enter 2}",  "{pass}",
        "{pass x}",    "{pass -1}",   "{pass 1.5}",    "{wait}",       "{wait -2}",  "{wait 1e3}",
        "{wait 1..2}", "{shot}",      "{shot a/b}",    "{shot ..}",    "{shot a b}", "ok{Bogus}",
        "{pass 1234567890123}", "{pass 2147483648}", "{pass 999999999999}",
    };
    for (const char* script : bad) {
        std::deque<ScriptItem> items;
        std::string error;
        EXPECT_FALSE(platform::parseKeyScript(script, items, error)) << script;
        EXPECT_FALSE(error.empty()) << script;
    }
}

struct ConsoleFixture : ::testing::Test {
    void SetUp() override {
        platform::setVideoMode(3);
        platform::setTextAttribute(7);
        platform::clearScreen();
    }
    static std::string row(int r) {
        const std::string text = platform::screenText();
        std::size_t start = 0;
        for (int i = 0; i < r; ++i) start = text.find('\n', start) + 1;
        return text.substr(start, text.find('\n', start) - start);
    }
};

TEST_F(ConsoleFixture, ReadLineEchoesAndBackspaceRubsOut) {
    platform::writeText("Rate - ");
    platform::setKeyScriptForTest("12x{Backspace}3{Enter}");
    EXPECT_EQ(platform::readLine(), "123");
    EXPECT_EQ(row(0), "Rate - 123");
    const platform::TextScreen& s = platform::textScreen();
    EXPECT_EQ(s.cursorRow, 1);
    EXPECT_EQ(s.cursorColumn, 0);
    EXPECT_FALSE(s.readingLine);
}

TEST_F(ConsoleFixture, BackspaceStopsAtTheStartOfTheLine) {
    platform::writeText("P> ");
    platform::setKeyScriptForTest("a{Backspace}{Backspace}{Backspace}b{Enter}");
    EXPECT_EQ(platform::readLine(), "b");
    EXPECT_EQ(row(0), "P> b");  // the prompt is never rubbed out
}

TEST_F(ConsoleFixture, BackspaceReturnsAcrossAWrappedRow) {
    platform::gotoXY(78, 1);  // column 78 of 80
    platform::setKeyScriptForTest("abc{Backspace}{Backspace}{Enter}");
    EXPECT_EQ(platform::readLine(), "a");
    EXPECT_EQ(row(0), std::string(77, ' ') + "a");
    EXPECT_EQ(row(1), "");
}

TEST_F(ConsoleFixture, LineIsCutAtItsLengthAndIgnoresOtherKeys) {
    platform::setKeyScriptForTest("abcdef{Up}{Tab}{Esc}{Enter}");
    EXPECT_EQ(platform::readLine(4), "abcd");
    EXPECT_EQ(row(0), "abcd");
}

TEST_F(ConsoleFixture, WriteLineEndsTheRowAndTheLastRowScrolls) {
    for (int i = 0; i < 25; ++i) platform::writeLine("line " + std::to_string(i));
    EXPECT_EQ(row(0), "line 1");
    EXPECT_EQ(row(23), "line 24");
    EXPECT_EQ(row(24), "");
    platform::setKeyScriptForTest("ok{Enter}");
    EXPECT_EQ(platform::readLine(), "ok");
    EXPECT_EQ(row(23), "ok");
}

TEST_F(ConsoleFixture, ExtendedKeysDeliverZeroThenTheScanCode) {
    platform::setKeyScriptForTest("{Up}a{F12}{Enter}");
    ASSERT_TRUE(platform::keyPressed());
    EXPECT_EQ(platform::readKey(), 0);
    ASSERT_TRUE(platform::keyPressed());  // the scan code waits at once
    EXPECT_EQ(platform::readKey(), 72);
    EXPECT_EQ(platform::readKey(), 'a');
    EXPECT_EQ(platform::readKey(), 0);
    EXPECT_EQ(platform::readKey(), 134);
    EXPECT_EQ(platform::readKey(), 13);
    EXPECT_FALSE(platform::keyPressed());
}

TEST_F(ConsoleFixture, DiscardKeysDropsWhatIsWaiting) {
    platform::setKeyScriptForTest("{Down}z{Enter}");
    ASSERT_TRUE(platform::keyPressed());
    platform::discardKeys();  // the waiting extended key, both codes
    EXPECT_EQ(platform::readKey(), 'z');
    EXPECT_EQ(platform::readKey(), 13);
}

}  // namespace
