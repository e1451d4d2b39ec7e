// Number entry on the text console: the numbers of one typed line are
// scanned field by field.  Fields are separated by blanks or by any of
// ": ; , / \"; an empty field takes its default; a faulty field leaves a
// "^" on the marks line, and finishEntryLine then writes that line under
// the input and refuses the entry so that the caller asks again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace timecal {

// Most characters of one typed line; longer input is cut.
inline constexpr std::size_t maxEntryLength = 255;

struct EntryState {
    // The line being scanned: the typed characters followed by a NUL end
    // mark (also when the text fills all 255 characters).
    std::string entryLine = std::string(1, '\0');
    // 1-based position of the next character to scan.
    std::size_t entryPos = 1;
    // The next field reads a new console line.
    bool needNewLine = true;
    // Blanks and "^" marks for the current line, at most 255 characters.
    std::string errorMarks;
};

// The one scanner state of the program.
EntryState& entryState();

// Back to the state at start-up (a new line is read by the next field).
void resetEntryState();

// Starts scanning text as the current line (cut to 255 characters), with
// no marks.  readRealField does this with the next console line whenever a
// new line is needed.
void beginEntryLine(std::string_view text);

// Scans the next field of the current line as a real.  An empty field
// gives dflt.  A faulty field, or a power of ten beyond the range of a
// double (1e400, 0e400, 1e-400), leaves a mark and gives 0.0.
double readRealField(double dflt);

// Scans the next field as a real and takes it to the nearest integer (ties
// to even).  A value outside -32768.4 to 32767.4 leaves a mark and gives
// dflt.
std::int16_t readIntegerField(std::int16_t dflt);

// Marks the field just scanned as faulty, as the scanner marks its own
// faults: one column left of the scan position, after the marks already on
// the line.  For callers that refuse a value the scanner accepted.
void markEntryField();

// Ends the line: with marks, writes indent blanks and the marks line and
// gives false; otherwise gives true.  Either way the rest of the line is
// dropped and the next field reads a new line.
bool finishEntryLine(int indent);

}  // namespace timecal
