// The program: start-up, the display cycle and the normal end.
#pragma once

int runProgram(int argc, char** argv);
