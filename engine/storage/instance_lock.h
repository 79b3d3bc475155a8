#pragma once
// An advisory lock on a file in the data directory, held while one instance of the game plays on
// that directory, so that a second instance cannot overwrite the first one's progress.
#include <filesystem>
#include <string>

namespace engine {

inline constexpr const char* kInstanceLockFileName = "courier.lock";

class InstanceLock {
  public:
    enum class Status {
        Held,         // this process holds the lock until the object goes
        InUse,        // another process holds it
        Unavailable,  // no lock file can be opened (a read-only folder): nothing to protect
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on `file` without waiting; detail says why when it is not Held.
    static InstanceLock acquire(const std::filesystem::path& file, Status& status, std::string& detail);
    bool held() const { return fd_ >= 0; }

  private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
