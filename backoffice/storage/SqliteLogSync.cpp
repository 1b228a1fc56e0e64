/*
 * Makes a write-ahead log durable from outside SQLite: the constructor opens the existing log and
 * syncs its folder once, then sync() flushes the log through that same descriptor. Failures
 * surface as StorageError with the system's reason.
 */
#include "backoffice/storage/SqliteLogSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

std::string logSyncFailure(const std::string& what, const std::string& path) {
    return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

void syncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare name such as "shop.db-wal" has an empty parent path, which open() would refuse.
    if (folder.empty()) folder = ".";
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) throw StorageError(logSyncFailure("open the folder", folder));
    const bool synced = ::fsync(descriptor) == 0;
    // Worded before close(), which may overwrite errno.
    const std::string failure = synced ? "" : logSyncFailure("sync the folder", folder);
    ::close(descriptor);
    if (!synced) throw StorageError(failure);
}

}  // namespace

SqliteLogSync::SqliteLogSync(const std::string& logPath) : path_(logPath) {
    // Never created here: the log is SQLite's to create, with its own permissions.
    descriptor_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0) throw StorageError(logSyncFailure("open the log", path_));
    try {
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        syncFolderOf(path_);
    } catch (...) {
        ::close(descriptor_);
        throw;
    }
}

SqliteLogSync::~SqliteLogSync() {
    ::close(descriptor_);
}

void SqliteLogSync::sync() {
    // Unlike fsync, fdatasync may skip timestamps, but it still writes a grown file's size,
    // without which appended frames could not be read back.
    if (::fdatasync(descriptor_) != 0) throw StorageError(logSyncFailure("sync the log", path_));
}

}  // namespace dd::backoffice
