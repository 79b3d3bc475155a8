#pragma once
// Helpers for the storage tests: a unique temporary folder, a raw SQLite connection for looking at
// files from outside the store, and a scoped environment variable.
#include "temp_files.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace engine::testing {

using courier::test::readFile;
using courier::test::writeFile;

class TempDir : public courier::test::TempDir {
  public:
    TempDir() : courier::test::TempDir("courier-storage") {}
};

// A plain connection, as another program would hold one.
class RawDb {
  public:
    explicit RawDb(const std::filesystem::path& file) { ok_ = sqlite3_open(file.c_str(), &db_) == SQLITE_OK; }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool ok() const { return ok_; }
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // First column of the first row as text; empty optional on error or no row.
    std::optional<std::string> text(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
        std::optional<std::string> result;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(statement, 0);
            result = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(statement);
        return result;
    }

  private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace engine::testing
