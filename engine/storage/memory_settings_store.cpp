#include "engine/storage/memory_settings_store.h"

namespace engine {

template <class T>
const T* MemorySettingsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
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
