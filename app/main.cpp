#include <csignal>
#include <string>
#include <vector>

#include "app/app.h"

namespace {

// The one piece of process-wide state: which signal asked the run to stop (0: none). A handler
// may do no more than set it; the frame loop looks at it.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) {
    stopSignal = signal;
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::vector<std::string> args(argv + 1, argv + argc);
    return courier::app::run(args, &stopSignal);
}
