/*
 * Puts a SQLite file system (VFS) in front of the one named "unix" and forwards to it, turning
 * away writes and new index regions while a flag is set. SQLite calls Open, which opens the real
 * file in the memory right behind the shim's own struct and gives SQLite the method table here;
 * later calls on that file reach the real one through Real. The flag, the count and the real file
 * system lie in one global that the FullDisk constructor fills before it registers the shim.
 * ValueInFile asks for "unix" by name and so bypasses all of this.
 */
#include "support/full_disk.h"

#include <cstdlib>

namespace homeward::testing {

namespace {

// The state of the one FullDisk that lives; only tests touch it.
struct DiskState {
  // Null once the FullDisk is gone, while the functions below use it unchecked: close every
  // database opened through the shim first.
  sqlite3_vfs* real = nullptr;
  bool full = false;
  // Counts refused index mappings as well as refused writes; Fill does not reset it.
  int refused = 0;
};
DiskState gDisk;

// A file of the shim: our methods first, the real file's own struct right behind.
struct ShimFile {
  // Must stay the first member: SQLite passes a pointer to it, which is cast back to the whole
  // ShimFile.
  sqlite3_file base;
  // Points into the same block of memory as this struct, so it is never freed on its own.
  sqlite3_file* real;
  // The regions of the write-ahead log's index this file has mapped: a region already there
  // needs no room on the disk, a new one does.
  int shmRegions;
};

sqlite3_file* Real(sqlite3_file* file) {
  return reinterpret_cast<ShimFile*>(file)->real;
}

int Close(sqlite3_file* file) {
  return Real(file)->pMethods->xClose(Real(file));
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  // Refused before the real file is touched, so even overwriting bytes that already have their
  // room fails.
  if (gDisk.full) {
    ++gDisk.refused;
    return SQLITE_FULL;
  }
  return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
  return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) {
  return Real(file)->pMethods->xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
// The real file system writes to each new page of the index as it maps it, so that a full disk
// fails the mapping rather than a later read of it.
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  // With two regions mapped, 0 and 1 still map on a full disk and an extending call for region 2
  // is refused. A call that does not extend goes through, as it only asks for what exists.
  if (gDisk.full && extend != 0 && region >= shim->shmRegions) {
    ++gDisk.refused;
    *out = nullptr;
    return SQLITE_IOERR_SHMSIZE;
  }
  const int result = Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
  // Without extend, the real one may answer SQLITE_OK with a null pointer for a region that does
  // not exist; that must not count as mapped.
  if (result == SQLITE_OK && *out != nullptr && region >= shim->shmRegions) {
    shim->shmRegions = region + 1;
  }
  return result;
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
  Real(file)->pMethods->xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  // After unmapping, every region counts as new again, so on a full disk an extending call for
  // region 0 is refused.
  reinterpret_cast<ShimFile*>(file)->shmRegions = 0;
  return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
// Memory-mapped reads stay off, so that every byte goes through Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  // Success with a null pointer makes SQLite fall back to an ordinary read.
  return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
  return SQLITE_OK;
}

// Version 3 tells SQLite that the table has the shared-memory methods and the two fetch methods.
// The entries follow the field order of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  // Cleared first, because SQLite looks at it after a failed open to decide whether to call Close.
  shim->base.pMethods = nullptr;
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->shmRegions = 0;
  const int result = gDisk.real->xOpen(gDisk.real, name, shim->real, flags, outFlags);
  // SQLite closes a file whose methods are set even when opening it failed.
  if (shim->real->pMethods != nullptr) shim->base.pMethods = &kMethods;
  return result;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  return gDisk.real->xDelete(gDisk.real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return gDisk.real->xAccess(gDisk.real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return gDisk.real->xFullPathname(gDisk.real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
  return gDisk.real->xDlOpen(gDisk.real, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
  gDisk.real->xDlError(gDisk.real, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return gDisk.real->xDlSym(gDisk.real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
  gDisk.real->xDlClose(gDisk.real, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
  return gDisk.real->xRandomness(gDisk.real, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
  return gDisk.real->xSleep(gDisk.real, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out) {
  return gDisk.real->xCurrentTime(gDisk.real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
  return gDisk.real->xGetLastError(gDisk.real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return gDisk.real->xCurrentTimeInt64(gDisk.real, out);
}

// SQLite keeps a pointer to this while it is registered, so it needs to outlast the constructor
// that fills it.
sqlite3_vfs gShim{};

}  // namespace

FullDisk::FullDisk() {
  gDisk = {sqlite3_vfs_find("unix"), false, 0};
  if (gDisk.real == nullptr) std::abort();
  gShim = {};
  // Version 2 is what adds xCurrentTimeInt64; the system-call methods of version 3 stay null.
  gShim.iVersion = 2;
  // SQLite allocates this many bytes for each file. If ShimFile takes 24, the real file's struct
  // starts at byte 24, where Open points to it.
  gShim.szOsFile = static_cast<int>(sizeof(ShimFile)) + gDisk.real->szOsFile;
  gShim.mxPathname = gDisk.real->mxPathname;
  gShim.zName = "homeward-full-disk";
  gShim.xOpen = Open;
  gShim.xDelete = Delete;
  gShim.xAccess = Access;
  gShim.xFullPathname = FullPathname;
  gShim.xDlOpen = DlOpen;
  gShim.xDlError = DlError;
  gShim.xDlSym = DlSym;
  gShim.xDlClose = DlClose;
  gShim.xRandomness = Randomness;
  gShim.xSleep = Sleep;
  gShim.xCurrentTime = CurrentTime;
  gShim.xGetLastError = GetLastError;
  gShim.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&gShim, 1);
}

FullDisk::~FullDisk() {
  // The real one is registered again to make it the default explicitly, and the state is cleared
  // last because that call still needs its pointer.
  sqlite3_vfs_unregister(&gShim);
  sqlite3_vfs_register(gDisk.real, 1);
  gDisk = {};
}

void FullDisk::Fill(bool full) {
  gDisk.full = full;
}

int FullDisk::RefusedWrites() const {
  return gDisk.refused;
}

// A file that does not open, a failing query and a missing key all give nothing.
std::optional<std::string> ValueInFile(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<std::string> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT coalesce(text_value, int_value) FROM prefs WHERE key = ?1",
                           -1, &query, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(query) == SQLITE_ROW) {
        // Copied at once, since the text belongs to the statement and goes when it is finalized.
        value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
      }
    }
    sqlite3_finalize(query);
  }
  // Closed even when opening failed, as SQLite usually leaves a handle then too. The statement has
  // to be finalized before this, or the close is refused.
  sqlite3_close(db);
  return value;
}

}  // namespace homeward::testing
