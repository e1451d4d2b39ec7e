// solvarin-cities: finds places by name and edits the user's city list.
#include <iostream>
#include <string>
#include <vector>

#include "places/command.h"
#include "places/files.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return places::runCitiesCommand(args, places::commandFiles(), std::cout, std::cerr);
}
