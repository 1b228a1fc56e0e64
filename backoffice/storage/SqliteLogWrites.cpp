#include "backoffice/storage/SqliteLogWrites.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace dd::backoffice {
namespace {

constexpr const char* kName = "drawdesk-log-writes";
// The log's own header; every frame after it starts with a header of this size.
constexpr sqlite3_int64 kLogHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;
// A batch of sales writes a few hundred pages: written in pieces of at most this much.
constexpr std::size_t kMostHeld = std::size_t{1} << 20;
// The platform's VFS writes at most 128 KiB - 1 bytes a call (and fails a write of a multiple of
// 128 KiB), so what is held goes in pieces below that.
constexpr std::size_t kMostWritten = std::size_t{124} << 10;

// A write-ahead log opened through this VFS: the platform's file lies right after it.
struct LogFile {
    sqlite3_file base;
    sqlite3_file* inner;
    // Frames appended and not yet written, starting at heldFrom.
    std::vector<unsigned char>* held;
    sqlite3_int64 heldFrom;
    // The last write held was a frame's header, so that its page may follow.
    bool headerLast;
};

LogFile& logOf(sqlite3_file* file) {
    return *reinterpret_cast<LogFile*>(file);
}

sqlite3_file* innerOf(sqlite3_file* file) {
    return logOf(file).inner;
}

void dropHeld(LogFile& log) {
    log.held->clear();
    log.headerLast = false;
}

int writeHeld(LogFile& log) {
    int rc = SQLITE_OK;
    for (std::size_t done = 0; done < log.held->size() && rc == SQLITE_OK; done += kMostWritten) {
        const std::size_t size = std::min(kMostWritten, log.held->size() - done);
        rc = log.inner->pMethods->xWrite(log.inner, log.held->data() + done, static_cast<int>(size),
                                         log.heldFrom + static_cast<sqlite3_int64>(done));
    }
    // On failure SQLite rolls the transaction back: what was held belongs to it.
    dropHeld(log);
    return rc;
}

// A frame's header names, in its second big-endian word, the database's size in pages after a
// commit, and holds 0 in every other frame.
bool commitsTransaction(const unsigned char* header) {
    return (header[4] | header[5] | header[6] | header[7]) != 0;
}

int logClose(sqlite3_file* file) {
    LogFile& log = logOf(file);
    // Anything still held belongs to a transaction that never committed.
    dropHeld(log);
    const int closed = log.inner->pMethods->xClose(log.inner);
    delete log.held;
    log.held = nullptr;
    return closed;
}

int logRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    LogFile& log = logOf(file);
    const auto heldEnd = log.heldFrom + static_cast<sqlite3_int64>(log.held->size());
    if (!log.held->empty() && offset < heldEnd && offset + amount > log.heldFrom) {
        if (const int rc = writeHeld(log); rc != SQLITE_OK) return rc;
    }
    return log.inner->pMethods->xRead(log.inner, data, amount, offset);
}

int logWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    LogFile& log = logOf(file);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A commit's frame and anything that is not an appended frame (the log's header, a page
    // written again, checksums rewritten) go to the file at once, after what is held.
    const bool header = amount == kFrameHeaderBytes && offset >= kLogHeaderBytes;
    const bool holdable = header ? !commitsTransaction(bytes) : log.headerLast;
    const bool follows =
        log.held->empty() || offset == log.heldFrom + static_cast<sqlite3_int64>(log.held->size());
    if (!holdable || !follows || log.held->size() + static_cast<std::size_t>(amount) > kMostHeld) {
        if (const int rc = writeHeld(log); rc != SQLITE_OK) return rc;
        if (!holdable || !header)
            return log.inner->pMethods->xWrite(log.inner, data, amount, offset);
    }
    try {
        if (log.held->empty()) log.heldFrom = offset;
        log.held->insert(log.held->end(), bytes, bytes + amount);
    } catch (const std::bad_alloc&) {
        if (const int rc = writeHeld(log); rc != SQLITE_OK) return rc;
        return log.inner->pMethods->xWrite(log.inner, data, amount, offset);
    }
    log.headerLast = header;
    return SQLITE_OK;
}

int logTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (const int rc = writeHeld(logOf(file)); rc != SQLITE_OK) return rc;
    return innerOf(file)->pMethods->xTruncate(innerOf(file), size);
}

int logSync(sqlite3_file* file, int flags) {
    if (const int rc = writeHeld(logOf(file)); rc != SQLITE_OK) return rc;
    return innerOf(file)->pMethods->xSync(innerOf(file), flags);
}

int logFileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (const int rc = writeHeld(logOf(file)); rc != SQLITE_OK) return rc;
    return innerOf(file)->pMethods->xFileSize(innerOf(file), size);
}

int logLock(sqlite3_file* file, int level) {
    return innerOf(file)->pMethods->xLock(innerOf(file), level);
}

int logUnlock(sqlite3_file* file, int level) {
    return innerOf(file)->pMethods->xUnlock(innerOf(file), level);
}

int logCheckReservedLock(sqlite3_file* file, int* reserved) {
    return innerOf(file)->pMethods->xCheckReservedLock(innerOf(file), reserved);
}

int logFileControl(sqlite3_file* file, int op, void* arg) {
    if (const int rc = writeHeld(logOf(file)); rc != SQLITE_OK) return rc;
    return innerOf(file)->pMethods->xFileControl(innerOf(file), op, arg);
}

int logSectorSize(sqlite3_file* file) {
    return innerOf(file)->pMethods->xSectorSize(innerOf(file));
}

int logDeviceCharacteristics(sqlite3_file* file) {
    return innerOf(file)->pMethods->xDeviceCharacteristics(innerOf(file));
}

// The log itself maps no index and is not mapped: these are the platform's, for completeness.
int logShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped) {
    return innerOf(file)->pMethods->xShmMap(innerOf(file), region, size, extend, mapped);
}

int logShmLock(sqlite3_file* file, int offset, int count, int flags) {
    return innerOf(file)->pMethods->xShmLock(innerOf(file), offset, count, flags);
}

void logShmBarrier(sqlite3_file* file) {
    innerOf(file)->pMethods->xShmBarrier(innerOf(file));
}

int logShmUnmap(sqlite3_file* file, int deleteFlag) {
    return innerOf(file)->pMethods->xShmUnmap(innerOf(file), deleteFlag);
}

int logFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** mapped) {
    if (const int rc = writeHeld(logOf(file)); rc != SQLITE_OK) return rc;
    if (innerOf(file)->pMethods->iVersion < 3) {
        *mapped = nullptr;
        return SQLITE_OK;
    }
    return innerOf(file)->pMethods->xFetch(innerOf(file), offset, amount, mapped);
}

int logUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* mapped) {
    if (innerOf(file)->pMethods->iVersion < 3) return SQLITE_OK;
    return innerOf(file)->pMethods->xUnfetch(innerOf(file), offset, mapped);
}

const sqlite3_io_methods kLogMethods = {
    3,
    logClose,
    logRead,
    logWrite,
    logTruncate,
    logSync,
    logFileSize,
    logLock,
    logUnlock,
    logCheckReservedLock,
    logFileControl,
    logSectorSize,
    logDeviceCharacteristics,
    logShmMap,
    logShmLock,
    logShmBarrier,
    logShmUnmap,
    logFetch,
    logUnfetch,
};

sqlite3_vfs* platformOf(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* platform = platformOf(vfs);
    // Every file but a log is the platform's own, in the same memory.
    if ((flags & SQLITE_OPEN_WAL) == 0)
        return platform->xOpen(platform, name, file, flags, outFlags);
    LogFile& log = logOf(file);
    log.base.pMethods = nullptr;
    log.inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(LogFile));
    log.inner->pMethods = nullptr;
    const int rc = platform->xOpen(platform, name, log.inner, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (log.inner->pMethods != nullptr) log.inner->pMethods->xClose(log.inner);
        return rc;
    }
    log.held = new (std::nothrow) std::vector<unsigned char>();
    if (log.held == nullptr) {
        log.inner->pMethods->xClose(log.inner);
        return SQLITE_NOMEM;
    }
    log.heldFrom = 0;
    log.headerLast = false;
    log.base.pMethods = &kLogMethods;
    return SQLITE_OK;
}

int deleteFile(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return platformOf(vfs)->xDelete(platformOf(vfs), name, syncDir);
}

int accessFile(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return platformOf(vfs)->xAccess(platformOf(vfs), name, flags, result);
}

int fullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return platformOf(vfs)->xFullPathname(platformOf(vfs), name, size, out);
}

void* dlOpen(sqlite3_vfs* vfs, const char* name) {
    return platformOf(vfs)->xDlOpen(platformOf(vfs), name);
}

void dlError(sqlite3_vfs* vfs, int size, char* message) {
    platformOf(vfs)->xDlError(platformOf(vfs), size, message);
}

void (*dlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return platformOf(vfs)->xDlSym(platformOf(vfs), library, symbol);
}

void dlClose(sqlite3_vfs* vfs, void* library) {
    platformOf(vfs)->xDlClose(platformOf(vfs), library);
}

int randomness(sqlite3_vfs* vfs, int size, char* out) {
    return platformOf(vfs)->xRandomness(platformOf(vfs), size, out);
}

int sleepFor(sqlite3_vfs* vfs, int microseconds) {
    return platformOf(vfs)->xSleep(platformOf(vfs), microseconds);
}

int currentTime(sqlite3_vfs* vfs, double* now) {
    return platformOf(vfs)->xCurrentTime(platformOf(vfs), now);
}

int lastError(sqlite3_vfs* vfs, int size, char* message) {
    return platformOf(vfs)->xGetLastError(platformOf(vfs), size, message);
}

int currentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    return platformOf(vfs)->xCurrentTimeInt64(platformOf(vfs), now);
}

sqlite3_vfs makeVfs() {
    sqlite3_vfs* platform = sqlite3_vfs_find(nullptr);
    if (platform == nullptr || platform->iVersion < 2) {
        throw std::runtime_error("SQLite has no default VFS of version 2 or later");
    }
    sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile =
        std::max(platform->szOsFile, static_cast<int>(sizeof(LogFile)) + platform->szOsFile);
    vfs.mxPathname = platform->mxPathname;
    vfs.zName = kName;
    vfs.pAppData = platform;
    vfs.xOpen = openFile;
    vfs.xDelete = deleteFile;
    vfs.xAccess = accessFile;
    vfs.xFullPathname = fullPathname;
    vfs.xDlOpen = dlOpen;
    vfs.xDlError = dlError;
    vfs.xDlSym = dlSym;
    vfs.xDlClose = dlClose;
    vfs.xRandomness = randomness;
    vfs.xSleep = sleepFor;
    vfs.xCurrentTime = currentTime;
    vfs.xGetLastError = lastError;
    vfs.xCurrentTimeInt64 = currentTimeInt64;
    return vfs;
}

void onRollback(void* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(static_cast<sqlite3*>(db), "main", SQLITE_FCNTL_JOURNAL_POINTER,
                             &file) == SQLITE_OK &&
        file != nullptr && file->pMethods == &kLogMethods) {
        dropHeld(logOf(file));
    }
}

}  // namespace

void dropRolledBackLogWrites(sqlite3* db) {
    // Called for every rollback of a whole transaction, SQLite's own after an error included.
    sqlite3_rollback_hook(db, &onRollback, db);
}

const char* sqliteLogWritesVfs() {
    static sqlite3_vfs vfs = makeVfs();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? kName : nullptr;
}

}  // namespace dd::backoffice
