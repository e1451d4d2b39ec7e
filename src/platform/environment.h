// The SOLVARIN_* environment variables: the test and automation interface
// of the programs, read by the platform (and the fonts' place by the
// adapter's text).  The table names and describes them for the usage
// summaries; the manual pages and the README name every one.
#pragma once

#include <span>
#include <string_view>

namespace platform {

struct EnvironmentVariable {
    std::string_view name;         // "SOLVARIN_CLOCK"
    std::string_view value;        // the form of its value, as the usage writes it
    std::string_view description;  // one line
    bool forRender;                // solvarin-render reads it too
};

std::span<const EnvironmentVariable> environmentVariables();

}  // namespace platform
