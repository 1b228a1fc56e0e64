#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dd {

// Key-value preferences that survive restarts, kept in one SQLite file (WAL, synchronous=FULL):
// every write is its own transaction, so a crash loses at most the write in progress. Each value
// keeps its type; reading it as another type gives the fallback. Use from the UI thread only;
// what the keys mean is left to the callers.
class Preferences {
  public:
    // Opens or creates the file (and its folder). If that fails, logs "ERROR : " + the reason and
    // keeps the preferences in memory for this run.
    explicit Preferences(std::filesystem::path file);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    ~Preferences();

    bool persistent() const { return persistent_; }

    // The writes made while a batch is open are committed together when it closes: one
    // transaction, one sync, and a crash keeps all of them or none. Batches do not nest.
    class Batch {
      public:
        explicit Batch(Preferences& preferences);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();

      private:
        Preferences& preferences_;
        bool open_ = false;
    };

    std::string getString(std::string_view key, std::string_view fallback = "") const;
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.f) const;
    bool hasKey(std::string_view key) const;

    void setString(std::string_view key, std::string_view value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void deleteKey(std::string_view key);
    void deleteAll();
    std::vector<std::string> keys() const;

  private:
    enum class Kind { String = 0, Int = 1, Float = 2 };

    bool open(const std::string& name);
    void close();
    // Binds the key, steps once and leaves the statement ready for reading; false if no row.
    bool find(std::string_view key, Kind kind) const;
    void store(std::string_view key, Kind kind, const auto& bindValue);
    void runWrite(sqlite3_stmt* statement, std::string_view what);
    void reportError(std::string_view what) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    bool persistent_ = false;
};

}  // namespace dd
