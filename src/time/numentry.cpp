#include "time/numentry.h"

#include <array>
#include <cmath>

#include "base/numeric.h"
#include "platform/platform.h"

namespace timecal {

EntryState& entryState() {
    static EntryState state;
    return state;
}

namespace {

enum class CharClass { digit, plus, minus, point, exponent, blank, separator, other };
constexpr int classCount = 8;

enum class State { start, integer, fraction, afterE, exponent, signedStart, point, exponentSigned, end };
constexpr int scanStateCount = 8;  // every state but end has a row

enum class Action {
    none,
    negate,
    integerDigit,
    fractionDigit,
    negativeExponent,
    exponentDigit,
    unitMantissa,
    takeDefault,
    error
};

struct Transition {
    State next;
    Action action;
};

using S = State;
using A = Action;

// Rows: the current state; columns: the class of the character read.
//                                   digit                       plus                         minus                             point                    exponent                     blank                    separator                  other
constexpr std::array<std::array<Transition, classCount>, scanStateCount> transitions = {{
    /* start          */ {{{S::integer, A::integerDigit}, {S::signedStart, A::none}, {S::signedStart, A::negate}, {S::point, A::none}, {S::afterE, A::unitMantissa}, {S::start, A::none}, {S::end, A::takeDefault}, {S::end, A::error}}},
    /* integer        */ {{{S::integer, A::integerDigit}, {S::end, A::error}, {S::end, A::error}, {S::fraction, A::none}, {S::afterE, A::none}, {S::end, A::none}, {S::end, A::none}, {S::end, A::error}}},
    /* fraction       */ {{{S::fraction, A::fractionDigit}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}, {S::afterE, A::none}, {S::end, A::none}, {S::end, A::none}, {S::end, A::error}}},
    /* after-e        */ {{{S::exponent, A::exponentDigit}, {S::exponentSigned, A::none}, {S::exponentSigned, A::negativeExponent}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}}},
    /* exponent       */ {{{S::exponent, A::exponentDigit}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}, {S::end, A::none}, {S::end, A::none}, {S::end, A::error}}},
    /* signed         */ {{{S::integer, A::integerDigit}, {S::end, A::error}, {S::end, A::error}, {S::point, A::none}, {S::afterE, A::unitMantissa}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}}},
    /* point          */ {{{S::fraction, A::fractionDigit}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}, {S::afterE, A::unitMantissa}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}}},
    /* exponent-signed*/ {{{S::exponent, A::exponentDigit}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}, {S::end, A::error}}},
}};

bool isFieldSeparator(char c) { return c == ':' || c == ';' || c == ',' || c == '/' || c == '\\'; }

CharClass classOf(char c) {
    if (c >= '0' && c <= '9') return CharClass::digit;
    switch (c) {
        case '+': return CharClass::plus;
        case '-': return CharClass::minus;
        case '.': return CharClass::point;
        case 'e':
        case 'E': return CharClass::exponent;
        case ' ': return CharClass::blank;
        case '\0': return CharClass::separator;
        default: return isFieldSeparator(c) ? CharClass::separator : CharClass::other;
    }
}

// The character at a 1-based position; the end mark beyond the line.
char charAt(std::size_t pos) {
    const std::string& line = entryState().entryLine;
    return pos >= 1 && pos <= line.size() ? line[pos - 1] : '\0';
}

// 10 to the power n (n >= 0) by repeated squaring; at most 16 rounds.
double powerOfTen(std::int16_t n) {
    double p = 1.0;
    double r = 10.0;
    while (n != 0) {
        if (n % 2 != 0) p = p * r;
        n = static_cast<std::int16_t>(n / 2);
        if (n != 0) r = r * r;
    }
    return p;
}

}  // namespace

// A mark one column left of the scan position (column 1 at the least),
// after those already on the marks line.
void markEntryField() {
    std::string& marks = entryState().errorMarks;
    const std::size_t want = entryState().entryPos >= 2 ? entryState().entryPos - 2 : 0;
    if (marks.size() < want) marks.append(want - marks.size(), ' ');
    if (marks.size() < maxEntryLength) marks.push_back('^');
}

void resetEntryState() { entryState() = EntryState{}; }

void beginEntryLine(std::string_view text) {
    if (text.size() > maxEntryLength) text = text.substr(0, maxEntryLength);
    entryState().entryLine.assign(text);
    entryState().entryLine.push_back('\0');
    entryState().errorMarks.clear();
    entryState().entryPos = 1;
    entryState().needNewLine = false;
}

double readRealField(double dflt) {
    if (entryState().needNewLine) beginEntryLine(platform::readLine(maxEntryLength));

    double m = 0.0, q = 1.0, e = 0.0, s = 1.0, t = 1.0;
    State state = State::start;
    Action last = Action::none;
    // Every row sends the end mark to end, and the end mark is the last
    // character of the line, so the scan stops within the line.
    while (state != State::end) {
        const char c = charAt(entryState().entryPos);
        const Transition tr = transitions[static_cast<std::size_t>(state)][static_cast<std::size_t>(classOf(c))];
        const double d = c - '0';
        switch (tr.action) {
            case Action::none: break;
            case Action::negate: s = -1.0; break;
            case Action::integerDigit: m = 10.0 * m + d; break;
            case Action::fractionDigit:
                m = 10.0 * m + d;
                q = 10.0 * q;
                break;
            case Action::negativeExponent: t = -1.0; break;
            case Action::exponentDigit: e = 10.0 * e + d; break;
            case Action::unitMantissa: m = 1.0; break;
            case Action::takeDefault: m = dflt; break;
            case Action::error: break;
        }
        state = tr.next;
        last = tr.action;
        ++entryState().entryPos;
    }

    // Back on the character that ended the field; skip blanks and one
    // separator, but never the end mark.
    --entryState().entryPos;
    while (charAt(entryState().entryPos) == ' ') ++entryState().entryPos;
    if (isFieldSeparator(charAt(entryState().entryPos))) ++entryState().entryPos;

    switch (last) {
        case Action::takeDefault: return dflt;
        case Action::error: markEntryField(); return 0.0;
        default: break;
    }
    double v = s * m / q;
    // The exponent count saturates at the 16-bit limit; any power of ten
    // beyond the range of a double is refused like a faulty field.
    const double p = powerOfTen(base::roundEven<std::int16_t>(e));
    v = t < 0.0 ? v / p : v * p;
    if (!std::isfinite(p) || !std::isfinite(v)) {
        markEntryField();
        return 0.0;
    }
    return v;
}

std::int16_t readIntegerField(std::int16_t dflt) {
    const double x = readRealField(dflt);
    if (x > -32768.4 && x < 32767.4) return base::roundEven<std::int16_t>(x);
    markEntryField();
    return dflt;
}

bool finishEntryLine(int indent) {
    const bool accepted = entryState().errorMarks.empty();
    if (!accepted) {
        if (indent > 0) platform::writeText(std::string(static_cast<std::size_t>(indent), ' '));
        platform::writeText(entryState().errorMarks);
        platform::writeLine();
    }
    entryState().needNewLine = true;
    return accepted;
}

}  // namespace timecal
