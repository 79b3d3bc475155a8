/*
 * Keeps settings in a map from key to a typed value: an int, a float or a string. The getters go
 * through find(), which returns a value only when its stored type matches the one asked for, and
 * the setters go through set(), which replaces value and type together. Nothing is converted
 * between types.
 */
#include "engine/storage/memory_settings_store.h"

#include "engine/log/quote.h"

namespace engine {

std::string_view storedTypeName(StoredType type) {
    switch (type) {
        case StoredType::Int:
            return "an int";
        case StoredType::Float:
            return "a float";
        case StoredType::String:
            return "a string";
    }
    return "a value";
}

std::string describeStoredValue(const StoredValue& value) {
    if (const int* i = std::get_if<int>(&value)) return fmt::format("the int {}", *i);
    if (const float* f = std::get_if<float>(&value)) return fmt::format("the float {}", *f);
    // std::get throws on any other alternative, so a new stored type needs its own branch above.
    return fmt::format("the string {}", log::quoted(std::get<std::string>(value)));
}

template <class T>
const T* MemorySettingsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    const T* value = std::get_if<T>(&it->second);
    // A key set to the int 3 and read with getFloat lands here: value is null, so the caller gets
    // its default. The warning's id contains the key, so different keys are reported separately.
    if (!value) {
        // The empty T serves only to find which StoredType the caller asked for.
        const StoredType wanted = storedTypeOf(StoredValue(T{}));
        log::warnOnce(
            warnings(), fmt::format("type:{}", key),
            "SettingsStore: key \"{}\" holds {}, not {}; the default is used until the key is written", key,
            describeStoredValue(it->second), storedTypeName(wanted));
    }
    return value;
}

int MemorySettingsStore::getInt(std::string_view key, int defaultValue) const {
    const int* v = find<int>(key);
    return v ? *v : defaultValue;
}

float MemorySettingsStore::getFloat(std::string_view key, float defaultValue) const {
    const float* v = find<float>(key);
    return v ? *v : defaultValue;
}

std::string MemorySettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void MemorySettingsStore::setInt(std::string_view key, int value) {
    set(key, value);
}
void MemorySettingsStore::setFloat(std::string_view key, float value) {
    set(key, value);
}
void MemorySettingsStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void MemorySettingsStore::set(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // Assigning replaces the old type too, which ends a mismatch for readers of the new type.
        it->second = std::move(value);
    }
}

bool MemorySettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemorySettingsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemorySettingsStore::deleteAll() {
    values_.clear();
}

}  // namespace engine
