// A census of heap allocations for whole processes, loaded with LD_PRELOAD: every call of the
// malloc family (malloc, calloc, realloc, reallocarray, memalign, posix_memalign, aligned_alloc,
// valloc, pvalloc) is counted by the code address it was called from, and every C++ operator new
// on its own, since only the program's own code allocates through it. It forwards to glibc's own
// allocator and changes nothing else. Its counters are the process's own by nature, so they are
// plain globals.
//
// Two ways to read it: SIGUSR1 writes the counts so far to the file named by ALLOC_CENSUS_FILE,
// for a reader that tells the callers' libraries apart from the process's memory map; and a
// program that knows it may be loaded can ask for homeward_alloc_census() (with dlsym), which
// gives the calls so far of the program's own code (its binary and operator new), of SDL's
// libraries and of all the others.
//
// File: "new N", "malloc N", "unplaced N", then a line "ADDRESS COUNT" (hexadecimal, decimal)
// per calling address, and "end"; written beside the file and renamed onto it, so that a reader
// sees it whole.
//
// usage: LD_PRELOAD=liballoc_census.so ALLOC_CENSUS_FILE=FILE PROGRAM ...; kill -USR1 PID

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* memory);
}

namespace {

// Calling addresses kept apart; a process calls the allocator from a few thousand places.
constexpr size_t kSlots = size_t{1} << 16;

struct Slot {
  std::atomic<std::uintptr_t> address{0};
  std::atomic<std::uint64_t> count{0};
};

Slot gSlots[kSlots];
std::atomic<std::uint64_t> gNew{0};
std::atomic<std::uint64_t> gMalloc{0};
std::atomic<std::uint64_t> gUnplaced{0};

// The code of the program's binary and of SDL's libraries, found once every library the program
// starts with is loaded.
struct Range {
  std::uintptr_t start;
  std::uintptr_t end;
};
constexpr int kMostRanges = 64;
Range gOwnCode[kMostRanges];
int gOwnRanges = 0;
Range gSdlCode[kMostRanges];
int gSdlRanges = 0;
std::atomic<std::uint64_t> gOwnMalloc{0};
std::atomic<std::uint64_t> gSdlMalloc{0};
std::atomic<std::uint64_t> gOtherMalloc{0};

bool Within(const Range* ranges, int count, std::uintptr_t address) {
  for (int i = 0; i < count; ++i) {
    if (address >= ranges[i].start && address < ranges[i].end) return true;
  }
  return false;
}

int NoteCode(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  const char* base = std::strrchr(name, '/');
  base = base != nullptr ? base + 1 : name;
  const bool own = *name == '\0';  // the program itself comes first, without a name
  const bool sdl = std::strncmp(base, "libSDL2", 7) == 0;
  if (!own && !sdl) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
    const Range range{info->dlpi_addr + segment.p_vaddr,
                      info->dlpi_addr + segment.p_vaddr + segment.p_memsz};
    if (own && gOwnRanges < kMostRanges) gOwnCode[gOwnRanges++] = range;
    if (sdl && gSdlRanges < kMostRanges) gSdlCode[gSdlRanges++] = range;
  }
  return 0;
}

void Count(void* caller) {
  gMalloc.fetch_add(1, std::memory_order_relaxed);
  const auto address = reinterpret_cast<std::uintptr_t>(caller);
  if (Within(gOwnCode, gOwnRanges, address)) {
    gOwnMalloc.fetch_add(1, std::memory_order_relaxed);
  } else if (Within(gSdlCode, gSdlRanges, address)) {
    gSdlMalloc.fetch_add(1, std::memory_order_relaxed);
  } else {
    gOtherMalloc.fetch_add(1, std::memory_order_relaxed);
  }
  size_t slot = (address * 0x9E3779B97F4A7C15ULL >> 48U) & (kSlots - 1);
  for (size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) & (kSlots - 1)) {
    std::uintptr_t held = gSlots[slot].address.load(std::memory_order_acquire);
    if (held == 0 && gSlots[slot].address.compare_exchange_strong(held, address)) held = address;
    if (held == address) {
      gSlots[slot].count.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
  gUnplaced.fetch_add(1, std::memory_order_relaxed);
}

// Formatting by hand: only async-signal-safe calls may run in the handler.
char* Decimal(char* out, std::uint64_t value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* Hex(char* out, std::uintptr_t value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value & 15U];
    value >>= 4U;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* Text(char* out, const char* text) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written <= 0) return;
    data += written;
    size -= static_cast<size_t>(written);
  }
}

char gPath[4096];
char gTemporary[4096 + 8];

void Report(int) {
  const int saved = errno;
  const int fd = open(gTemporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    char line[96];
    char* end = Decimal(Text(line, "new "), gNew.load());
    *end++ = '\n';
    end = Decimal(Text(end, "malloc "), gMalloc.load());
    *end++ = '\n';
    end = Decimal(Text(end, "unplaced "), gUnplaced.load());
    *end++ = '\n';
    WriteAll(fd, line, static_cast<size_t>(end - line));
    for (const Slot& slot : gSlots) {
      const std::uintptr_t address = slot.address.load();
      if (address == 0) continue;
      end = Hex(line, address);
      *end++ = ' ';
      end = Decimal(end, slot.count.load());
      *end++ = '\n';
      WriteAll(fd, line, static_cast<size_t>(end - line));
    }
    WriteAll(fd, "end\n", 4);
    close(fd);
    rename(gTemporary, gPath);
  }
  errno = saved;
}

__attribute__((constructor)) void Start() {
  dl_iterate_phdr(NoteCode, nullptr);
  const char* path = getenv("ALLOC_CENSUS_FILE");
  if (path == nullptr || std::strlen(path) >= sizeof(gPath)) return;
  std::strcpy(gPath, path);
  std::strcpy(gTemporary, path);
  std::strcat(gTemporary, ".part");
  struct sigaction action {};
  action.sa_handler = Report;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);
}

void* New(size_t size) {
  gNew.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = __libc_malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* NewAligned(size_t size, std::align_val_t alignment) {
  gNew.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

}  // namespace

extern "C" {

// Calls so far: [0] the program's own (operator new and malloc-family calls from its binary),
// [1] SDL's libraries', [2] every other library's.
__attribute__((visibility("default"))) void homeward_alloc_census(std::uint64_t counts[3]) {
  counts[0] = gNew.load() + gOwnMalloc.load();
  counts[1] = gSdlMalloc.load();
  counts[2] = gOtherMalloc.load();
}

void* malloc(size_t size) {
  Count(__builtin_return_address(0));
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_calloc(count, size);
}

void* realloc(void* memory, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_realloc(memory, size);
}

void* reallocarray(void* memory, size_t count, size_t size) {
  Count(__builtin_return_address(0));
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(memory, bytes);
}

void* memalign(size_t alignment, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** memory, size_t alignment, size_t size) {
  Count(__builtin_return_address(0));
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* made = __libc_memalign(alignment, size);
  if (made == nullptr) return ENOMEM;
  *memory = made;
  return 0;
}

void* valloc(size_t size) {
  Count(__builtin_return_address(0));
  return __libc_memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(size_t size) {
  Count(__builtin_return_address(0));
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return __libc_memalign(page, (size + page - 1) / page * page);
}

}  // extern "C"

void* operator new(size_t size) {
  return New(size);
}
void* operator new[](size_t size) {
  return New(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  gNew.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  gNew.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return NewAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return NewAligned(size, alignment);
}
void operator delete(void* memory) noexcept {
  __libc_free(memory);
}
void operator delete[](void* memory) noexcept {
  __libc_free(memory);
}
void operator delete(void* memory, size_t) noexcept {
  __libc_free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
  __libc_free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  __libc_free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  __libc_free(memory);
}
void operator delete(void* memory, size_t, std::align_val_t) noexcept {
  __libc_free(memory);
}
void operator delete[](void* memory, size_t, std::align_val_t) noexcept {
  __libc_free(memory);
}
