int runProgram(int, char**) { return 0; }
