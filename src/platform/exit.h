// Program end: the exit-handler chain, the end with a status and run-time
// failures.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The exit-handler chain.  On every end of the program the current handler
// is taken out and called, until none is left; a handler chains on by
// putting back the one that was installed before it.
using ExitHandler = void (*)();
ExitHandler exitHandler();
void setExitHandler(ExitHandler handler);

// End with a status: runs the exit chain, shows what stays on the text
// screen on standard output (and, for a status other than 0, on standard
// error as well), and exits.  A window keeps the text screen of an end
// with a status other than 0 (not a signal's) in view until a key or 30 s;
// the window closed or a signal meanwhile ends it at once, with that
// status.
[[noreturn]] void endProgram(int status);

// A run-time failure: the report goes to standard error (after the exit
// chain has run) and onto the text screen, and the program ends with the
// status, as endProgram ends it.
[[noreturn]] void runtimeFailure(int status, const std::string& report);

// A warning: the message on standard error after the program's name, once
// for each message, and the run goes on.  While the terminal shows the
// clock, standard error is its screen and the message would be drawn over:
// there it waits until the terminal is given back at the end.
void warn(const std::string& message);

// Status of run-time failures (unreadable files and data).
constexpr int runtimeFailureStatus = 2;

// Ends the program, through the exit chain with status 128 + signal, if
// an ending signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, ...) has
// arrived since the last look; stops it on SIGTSTP (the terminal given back
// first, taken again when continued), its whole process group with it.  The program looks wherever it waits
// or polls the keyboard; a long computation without either can look itself.
void checkSignals();

// A message line on standard error, after "program: ".  While the
// terminal presentation holds the screen it waits for the end, when the
// terminal has its own screen back.
void reportOnStandardError(const std::string& line);

// Called once at a normal end (status 0: a leave key, or the window
// closed), before the exit chain, while the window is still open.
using NormalEndHandler = std::function<void()>;
void setNormalEndHandler(NormalEndHandler handler);

}  // namespace platform
