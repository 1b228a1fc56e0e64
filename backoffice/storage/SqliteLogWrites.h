#pragma once

struct sqlite3;

namespace dd::backoffice {

// The name of a VFS over the platform's own that gathers the frames a transaction appends to a
// database's write-ahead log and writes them with one system call, instead of two per page
// (SQLite writes each frame's header and its page apart): a batch of sales dirties hundreds of
// pages. Only frames the log's readers cannot see yet are held back: everything written so far
// goes to the file before a commit's frame is written, and before the log is read where held
// frames lie, synced, sized or truncated, so the file holds what SQLite believes it wrote
// whenever another connection or a crash could look. Every other file and call goes straight
// to the platform's VFS. Registered on first use.
const char* sqliteLogWritesVfs();

// Every connection opened on that VFS calls this once, right after opening: the frames a
// transaction held back and then rolled back are dropped, never written. Once its write lock is
// gone another connection's commit may lie where they would have gone.
void dropRolledBackLogWrites(sqlite3* db);

}  // namespace dd::backoffice
