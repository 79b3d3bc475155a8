#pragma once
#include <csignal>
#include <string>
#include <vector>

namespace courier::app {

// Runs the game with the given command-line arguments (without the program name); returns the
// process exit code: 0 on success, 2 on a bad command line, 1 on a failure while running (the
// progress of the run could not be kept, the data directory is in use, autoplay failed), and
// 128 + the signal's number when stopSignal became non-zero (SIGTERM, SIGINT): the run then ends
// at the next frame as a finished one does, with the progress written and its summary printed.
int run(const std::vector<std::string>& args, const volatile std::sig_atomic_t* stopSignal = nullptr);

}  // namespace courier::app
