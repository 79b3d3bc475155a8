#pragma once
// Settings kept in memory only: the store for tests, the fallback when no file can be kept, and
// the write-through cache of the file-backed store.
#include "engine/storage/settings_store.h"

#include <map>
#include <string>
#include <variant>

namespace engine {

// The alternatives are in the order of StoredType (index + 1), so the two convert directly.
using StoredValue = std::variant<int, float, std::string>;

inline StoredType storedTypeOf(const StoredValue& value) {
    return StoredType(value.index() + 1);
}

// "an int", "a float", "a string"; and a value for a log line ("the string 'abc'").
std::string_view storedTypeName(StoredType type);
std::string describeStoredValue(const StoredValue& value);

class MemorySettingsStore : public SettingsStore {
  public:
    using Values = std::map<std::string, StoredValue, std::less<>>;

    int getInt(std::string_view key, int defaultValue = 0) const override;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void save() override {}

    // Stores a value of any type; the typed setters forward here.
    void set(std::string_view key, StoredValue value);
    const Values& values() const { return values_; }

  private:
    template <class T>
    const T* find(std::string_view key) const;

    Values values_;
};

}  // namespace engine
