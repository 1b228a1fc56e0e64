#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "backoffice/storage/SqliteStatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dd::backoffice {

// One SQLite connection with the settings money needs (WAL, synchronous=FULL, foreign keys,
// a busy timeout) and a cache of its prepared statements. A connection serves one thread at a
// time; sharing them out is the pool's job.
class SqliteConnection {
  public:
    enum class Mode { CreateIfMissing, MustExist };

    // Throws StorageError with the file name and the reason.
    SqliteConnection(const std::string& path, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // For fixed SQL only (schema, pragmas, transaction control): outside values are bound.
    void exec(const char* sql);
    SqliteStatement prepare(std::string_view sql);

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace dd::backoffice
