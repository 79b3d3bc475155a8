#pragma once
// The stored settings: ints, floats and strings by case-sensitive key.
#include "engine/log/log.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class StoredType { Int = 1, Float = 2, String = 3 };

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // Reading a key that is absent, or stored with another type, gives the default.
    virtual int getInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float getFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Durable: once this returns, the writes so far survive a crash or kill of the process.
    virtual void save() = 0;
    // Commits pending writes now (scene switch) without waiting for a lock; false when some could
    // not be written: they stay pending for the next try.
    virtual bool flush() { return true; }
    // The last commit before the process ends: may wait a few seconds for a lock another program
    // holds. False when changes of this run are lost.
    virtual bool finalFlush() { return flush(); }
    // Called once a frame with real time; backends commit pending writes within about a second.
    virtual void tick(double /*realTime*/) {}
    // True when progress is kept beyond this run.
    virtual bool persistent() const { return false; }

    // Value problems already reported by this store or about its values (a key read with the wrong
    // type, a stored value out of range), so each is logged once per run.
    log::Once& warnings() const { return warnings_; }

  private:
    mutable log::Once warnings_;
};

}  // namespace engine
