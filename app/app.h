#pragma once
#include <string>
#include <vector>

namespace courier::app {

// Runs the game with the given command-line arguments (without the program name); returns the
// process exit code: 0 on success, 2 on a bad command line, 1 on a failure while running.
int run(const std::vector<std::string>& args);

}  // namespace courier::app
