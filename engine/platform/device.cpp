/*
 * Reads the machine's memory size and hands web addresses to the desktop. The memory figure comes
 * from an override stored in the current engine, or else from the kernel. openUrl lets through
 * only what isWebAddress accepts, then starts xdg-open as a child process and leaves a detached
 * thread to collect its exit status.
 */
#include "engine/platform/device.h"

#include <spawn.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "engine/core/engine.h"
#include "engine/log/log.h"

extern char** environ;

namespace engine::platform {
namespace {
// Kept by the engine it was set in, so a test's figure never reaches another engine.
struct MemoryOverride {
    int megabytes = -1;
};
}  // namespace

int systemMemoryMB() {
    if (Engine* e = Engine::current())
        if (const MemoryOverride* o = e->findShared<MemoryOverride>(); o && o->megabytes >= 0)
            return o->megabytes;
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // totalram counts units of mem_unit bytes, so the product is taken in 64 bits before dividing:
    // 4194304 units of 4096 bytes give 16384 MB.
    return int((unsigned long long)info.totalram * info.mem_unit / (1024ull * 1024ull));
}

void setSystemMemoryOverride(int megabytes) {
    if (Engine* e = Engine::current()) e->shared<MemoryOverride>().megabytes = megabytes;
}

bool isWebAddress(const std::string& url) {
    std::string lower;
    for (char c : url) lower += char(std::tolower(static_cast<unsigned char>(c)));
    size_t schemeEnd;
    if (lower.rfind("https://", 0) == 0)
        schemeEnd = 8;
    else if (lower.rfind("http://", 0) == 0)
        schemeEnd = 7;
    else
        return false;
    if (url.size() <= schemeEnd || url.size() > 2048) return false;
    char first = url[schemeEnd];
    if (first == '/' || first == '?' || first == '#') return false;  // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        log::warn("Platform: refused to open '{}': only http and https addresses are opened", url);
        return false;
    }
    // posix_spawn passes the address as one argument: no shell ever reads it.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    // posix_spawnp returns an error number rather than setting errno. Zero means that the child
    // was started, not that a page opened.
    if (rc != 0) {
        log::warn("Platform: no browser could be started for {}", url);
        return false;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // reap the opener when it exits
    log::info("Platform: opening {}", url);
    return true;
}

}  // namespace engine::platform
