/*
 * Keeps a constant table of environment variable descriptions and lends it out as a read-only
 * view, without reading the environment itself.
 */
#include "platform/environment.h"

namespace platform {

namespace {

// Rows are positional, in the field order of EnvironmentVariable; a row that leaves out the last
// flag still compiles and counts as false.
const EnvironmentVariable variables[] = {
    {"SOLVARIN_VIDEO", "window|terminal|headless", "a window (default), the terminal, or no screen", false},
    {"SOLVARIN_CLOCK", "\"YYYY-MM-DD hh:mm:ss\"", "a virtual clock at that local time", true},
    {"SOLVARIN_KEYS", "\"...\"", "a key script", false},
    {"SOLVARIN_SHOTS", "DIR", "where snapshots go", false},
    {"SOLVARIN_TRACE", "FILE", "one JSON object per pass", false},
    {"SOLVARIN_DIR", "DIR", "the only place data files are looked for", true},
    {"SOLVARIN_HARDWARE", "a,b", "simulated answers to the hardware queries", false},
    {"SOLVARIN_PASS_RATE", "N", "at most N passes a second", false},
    {"SOLVARIN_SOUND_LOG", "FILE", "each tone start and stop", false},
    {"SOLVARIN_FONT_DIR", "DIR", "where the font slot files are", true},
    {"SOLVARIN_CONFIG", "FILE", "the settings file to use (empty: none)", true},
};

}  // namespace

// The span takes its length from the array and stays valid for the whole run, the table being
// static.
std::span<const EnvironmentVariable> environmentVariables() { return variables; }

}  // namespace platform
