// The GL drivers (Mesa) keep allocations past exit from modules they unload, which the leak
// checker cannot attribute; their leaks are not ours to find. Only this test binary opts out.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
