#pragma once
// Analytics: named events with parameters, one JSON line each (name, parameters, UTC time) in
// analytics.jsonl in the data directory. Events logged before collection is enabled wait in
// memory (up to a bound) and are written when it is.
//
// The file is rotated before a line would take it past kMaxFileBytes: it becomes
// analytics.jsonl.1 (replacing the previous one) and a new file starts. Each line goes out in one
// append, so a kill leaves whole lines only, and a rename loses none.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/services/main_thread_queue.h"

namespace engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableOther
};

class Analytics final : public EngineSystem {
  public:
    using Value = std::variant<int, double, std::string>;
    using Params = std::map<std::string, Value>;

    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
    // Lines kept in memory for written().
    static constexpr size_t kKeepWritten = 1000;

    // file empty: events are kept in memory only (tests, no data directory).
    explicit Analytics(std::filesystem::path file = {}, std::uintmax_t maxFileBytes = kMaxFileBytes);
    SystemOrder order() const override { return SystemOrder::Analytics; }
    void beginFrame(Engine&) override { queue_.drain(); }

    // Checks the service's dependencies on a worker thread; done runs on the main thread.
    void checkDependenciesAsync(std::function<void(DependencyStatus)> done);
    void setCollectionEnabled(bool enabled);
    bool collectionEnabled() const { return enabled_; }
    void logEvent(const std::string& name, const Params& params = {});

    // The latest lines written (or, without a file, that would have been), oldest first.
    const std::deque<std::string>& written() const { return written_; }
    static std::filesystem::path previousFile(const std::filesystem::path& file);
    size_t waiting() const { return waiting_.size(); }
    // What the dependency check reports; settable so the failure path can be played.
    DependencyStatus simulatedStatus = DependencyStatus::Available;

    static Analytics& of(Engine& engine);
    static std::string toJsonLine(const std::string& name, const Params& params, const std::string& utcTime);

  private:
    void write(const std::string& line);
    bool append(const std::string& line);
    std::filesystem::path file_;
    std::uintmax_t maxFileBytes_;
    bool enabled_ = false;
    std::vector<std::string> waiting_;
    std::deque<std::string> written_;
    MainThreadQueue queue_;
    log::Once reported_;
};

}  // namespace engine
