/*
 * Registers a wrapper VFS whose file records sit in front of the default VFS's own, so a call
 * SQLite makes on an open file passes through the wrapper before it reaches the real one. Files
 * opened through the wrapper, journals as well as databases, add to one shared count. Connections
 * must be opened after the counter is built and closed before it is destroyed, because their files
 * point back into it.
 */
#pragma once
// Counts the flushes to disk (xSync) SQLite asks for while it is alive: a VFS
// that hands everything to the default one and counts, made the default.

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace qirt::testing {

class SyncCounter {
 public:
  SyncCounter() {
    base_ = sqlite3_vfs_find(nullptr);
    // The copy keeps the default's other entries, such as deleting files, working unchanged; the
    // name, record size, data pointer and open call are replaced below.
    vfs_ = *base_;
    vfs_.zName = "qirt-sync-counter";
    // SQLite allocates this many bytes per file, so it must cover our record plus the one the
    // default VFS writes right behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &SyncCounter::open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SyncCounter() {
    // Unregistering comes first, while vfs_ still exists; registering base_ again with 1 makes it
    // the default once more.
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  // SQLite keeps the address of vfs_, and pAppData holds this object's address, so a copy would
  // point at the wrong counter.
  SyncCounter(const SyncCounter&) = delete;
  SyncCounter& operator=(const SyncCounter&) = delete;

  int syncs() const { return syncs_.load(); }
  void reset() { syncs_ = 0; }

 private:
  // Our file record, followed in memory by the default VFS's own.
  struct File {
    sqlite3_file base;
    sqlite3_io_methods methods;
    SyncCounter* counter;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* file_of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    auto* self = static_cast<SyncCounter*>(vfs->pAppData);
    File* file = file_of(f);
    std::memset(file, 0, sizeof(File));
    // The default gets base_ rather than vfs, so it finds its own pAppData there and not our
    // pointer.
    const int rc = self->base_->xOpen(self->base_, name, file->real(), flags, out_flags);
    // With no methods set there is nothing to forward to; our own pMethods stays null from the
    // memset, which tells SQLite not to call xClose.
    if (file->real()->pMethods == nullptr) return rc;
    // Entries not replaced below would receive our record where they expect the real one; version
    // 1 keeps SQLite from calling the later ones.
    file->methods = *file->real()->pMethods;
    file->counter = self;
    // Each method hands the call to the real file; xSync counts first.
    file->methods.xClose = [](sqlite3_file* p) { return file_of(p)->real()->pMethods->xClose(file_of(p)->real()); };
    file->methods.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 at) {
      return file_of(p)->real()->pMethods->xRead(file_of(p)->real(), b, n, at);
    };
    file->methods.xWrite = [](sqlite3_file* p, const void* b, int n, sqlite3_int64 at) {
      return file_of(p)->real()->pMethods->xWrite(file_of(p)->real(), b, n, at);
    };
    file->methods.xTruncate = [](sqlite3_file* p, sqlite3_int64 size) {
      return file_of(p)->real()->pMethods->xTruncate(file_of(p)->real(), size);
    };
    file->methods.xSync = [](sqlite3_file* p, int how) {
      // Counted before the call, so a flush that fails is counted too.
      ++file_of(p)->counter->syncs_;
      return file_of(p)->real()->pMethods->xSync(file_of(p)->real(), how);
    };
    file->methods.xFileSize = [](sqlite3_file* p, sqlite3_int64* size) {
      return file_of(p)->real()->pMethods->xFileSize(file_of(p)->real(), size);
    };
    file->methods.xLock = [](sqlite3_file* p, int level) { return file_of(p)->real()->pMethods->xLock(file_of(p)->real(), level); };
    file->methods.xUnlock = [](sqlite3_file* p, int level) {
      return file_of(p)->real()->pMethods->xUnlock(file_of(p)->real(), level);
    };
    file->methods.xCheckReservedLock = [](sqlite3_file* p, int* out) {
      return file_of(p)->real()->pMethods->xCheckReservedLock(file_of(p)->real(), out);
    };
    file->methods.xFileControl = [](sqlite3_file* p, int op, void* arg) {
      return file_of(p)->real()->pMethods->xFileControl(file_of(p)->real(), op, arg);
    };
    file->methods.xSectorSize = [](sqlite3_file* p) { return file_of(p)->real()->pMethods->xSectorSize(file_of(p)->real()); };
    file->methods.xDeviceCharacteristics = [](sqlite3_file* p) {
      return file_of(p)->real()->pMethods->xDeviceCharacteristics(file_of(p)->real());
    };
    // Shared memory and memory mapping are the WAL's and mmap's: not used here.
    file->methods.iVersion = 1;
    file->base.pMethods = &file->methods;
    return rc;
  }

  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
  std::atomic<int> syncs_{0};
};

}  // namespace qirt::testing
