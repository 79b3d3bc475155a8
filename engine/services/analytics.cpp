/*
 * Turns each event into a JSON line and sends it to memory and a size-limited file, or holds it
 * back until collection is enabled. Enabling flushes the held lines in logging order through the
 * same write() path, and append() rotates the file before opening it. The dependency check reports
 * through a queue that pollInput() drains.
 */
#include "engine/services/analytics.h"

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <ctime>

#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace engine {
namespace {
constexpr size_t kMaxWaiting = 1000;

std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part below one second: 1234007 ms gives 7, padded to .007 below.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return fmt::format("{}.{:03d}Z", buf, int(ms));
}
}  // namespace

Analytics::Analytics(std::filesystem::path file, std::uintmax_t maxFileBytes)
    : file_(std::move(file)), maxFileBytes_(maxFileBytes) {}

std::filesystem::path Analytics::previousFile(const std::filesystem::path& file) {
    // Appended to the whole name, so analytics.jsonl gives analytics.jsonl.1 with the extension
    // kept.
    return std::filesystem::path(file.native() + ".1");
}

Analytics& Analytics::of(Engine& engine) {
    if (auto* a = engine.system<Analytics>()) return *a;
    std::filesystem::path file;
    if (!engine.dataDir().empty()) file = engine.dataDir() / "analytics.jsonl";
    return engine.addSystem<Analytics>(file);
}

std::string Analytics::toJsonLine(const std::string& name, const Params& params, const std::string& utcTime) {
    nlohmann::json j;
    j["name"] = name;
    j["parameters"] = nlohmann::json::object();
    // Each value is stored with its own type, so numbers stay unquoted in the JSON.
    for (auto& [k, v] : params) std::visit([&](auto&& x) { j["parameters"][k] = x; }, v);
    j["time"] = utcTime;
    // Replacement keeps a line valid JSON whatever bytes an event name carries.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Analytics::checkDependenciesAsync(std::function<void(DependencyStatus)> done) {
    DependencyStatus status = simulatedStatus;
    std::thread worker([this, status, done] { queue_.post([status, done] { done(status); }); });
    // Waits only for the post; done itself runs later, when the queue is drained.
    worker.join();
}

void Analytics::setCollectionEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling keeps the lines already waiting, and later events join them.
    if (!enabled_) return;
    for (auto& line : waiting_) write(line);
    waiting_.clear();
}

void Analytics::logEvent(const std::string& name, const Params& params) {
    std::string line = toJsonLine(name, params, utcNow());
    if (enabled_) {
        write(line);
    } else if (waiting_.size() < kMaxWaiting) {
        // At 1000 waiting lines new events are dropped and the oldest kept.
        waiting_.push_back(std::move(line));
    }
}

void Analytics::write(const std::string& line) {
    // Recorded first, so the line stays readable in memory even if the file fails.
    written_.push_back(line);
    while (written_.size() > kKeepWritten) written_.pop_front();
    if (file_.empty()) return;
    if (!append(line) && reported_.first("file"))
        log::error("Analytics: cannot write {}; events are kept in memory only", file_.string());
}

bool Analytics::append(const std::string& line) {
    const std::string bytes = line + '\n';
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file_, ec);
    // With a limit of 1048576, 1048500 bytes plus a 100-byte line rotates. An empty or missing
    // file does not, so a single oversized line is still written.
    if (!ec && size > 0 && size + bytes.size() > maxFileBytes_) {
        // rename() replaces the old previous file in one step: every line is in one file or the other.
        std::filesystem::rename(file_, previousFile(file_), ec);
        if (ec) log::warn("Analytics: cannot rotate {}: {}", file_.string(), ec.message());
    }
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // One write of the whole line: a kill never leaves half of one.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    const bool closed = ::close(fd) == 0;
    // A short write counts as failure too.
    return n == ssize_t(bytes.size()) && closed;
}

}  // namespace engine
