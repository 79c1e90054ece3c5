#include "platform/store/store_copy.h"

#include <system_error>
#include <utility>
#include <variant>

#include "platform/digest.h"
#include "platform/resources.h"
#include "platform/store/sqlite_preference_store.h"

namespace homeward {

namespace fs = std::filesystem;

namespace {

// The copy's layout, every number little-endian: the magic, the version, the store file's size
// and digest, the number of entries, each entry (its key's length and bytes, its kind, then an
// integer's four bytes or a text's length and bytes), and last the digest of everything before.
constexpr std::string_view kMagic = "HWSTCOPY";
constexpr std::uint32_t kVersion = 1;
constexpr unsigned char kInteger = 0;
constexpr unsigned char kText = 1;
// Neither a store nor its copy grows anywhere near this; a file that has is not read whole.
constexpr std::uintmax_t kLargestFile = 16U << 20U;

void PutNumber(std::string& out, std::uint64_t number, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>((number >> (8U * static_cast<unsigned>(i))) & 0xffU));
  }
}

void PutBytes(std::string& out, std::string_view bytes) {
  PutNumber(out, bytes.size(), 4);
  out.append(bytes);
}

// Reads the copy front to back; once anything does not fit, every later read fails too.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  [[nodiscard]] std::optional<std::uint64_t> Number(int bytes) {
    if (!Fits(static_cast<size_t>(bytes))) return std::nullopt;
    std::uint64_t number = 0;
    for (int i = 0; i < bytes; ++i) {
      number |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_++]))
                << (8U * static_cast<unsigned>(i));
    }
    return number;
  }
  [[nodiscard]] std::optional<std::string_view> Bytes() {
    const std::optional<std::uint64_t> size = Number(4);
    if (!size || !Fits(*size)) return std::nullopt;
    const std::string_view bytes = bytes_.substr(at_, *size);
    at_ += *size;
    return bytes;
  }
  [[nodiscard]] std::optional<std::string_view> Exactly(size_t count) {
    if (!Fits(count)) return std::nullopt;
    const std::string_view bytes = bytes_.substr(at_, count);
    at_ += count;
    return bytes;
  }
  [[nodiscard]] size_t At() const { return at_; }

 private:
  [[nodiscard]] bool Fits(std::uint64_t count) const { return count <= bytes_.size() - at_; }

  std::string_view bytes_;
  size_t at_ = 0;
};

// The whole file, when it is a regular file of a sensible size.
std::optional<std::string> ReadWhole(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error || size > kLargestFile) return std::nullopt;
  std::optional<std::string> bytes = ReadFileBytes(file);
  if (bytes && bytes->size() > kLargestFile) return std::nullopt;
  return bytes;
}

fs::path WithSuffix(fs::path path, std::string_view suffix) {
  path += suffix;
  return path;
}

// Whether something stands at `path` that SQLite would read along with the store: a log or
// journal that holds anything (an empty one holds nothing), or whatever is not a file.
bool HoldsAnything(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (!fs::exists(status)) return false;
  if (!fs::is_regular_file(status)) return true;
  return fs::file_size(path, error) != 0 || error;
}

bool CompanionsHoldAnything(const fs::path& file) {
  return HoldsAnything(WithSuffix(file, "-wal")) || HoldsAnything(WithSuffix(file, "-journal"));
}

}  // namespace

StoreFingerprint StoreFingerprint::Of(std::string_view bytes) {
  return {bytes.size(), Digest().Add(bytes).Value()};
}

fs::path StoreCopyPath(const fs::path& file) {
  return WithSuffix(file, ".copy");
}

std::string EncodeStoreCopy(const StoreCopy& copy) {
  std::string out(kMagic);
  PutNumber(out, kVersion, 4);
  PutNumber(out, copy.store.size, 8);
  PutNumber(out, copy.store.digest, 8);
  PutNumber(out, copy.entries.size(), 4);
  for (const PreferenceStore::Entry& entry : copy.entries) {
    PutBytes(out, entry.key);
    if (const int* number = std::get_if<int>(&entry.value)) {
      out.push_back(static_cast<char>(kInteger));
      PutNumber(out, static_cast<std::uint32_t>(*number), 4);
    } else {
      out.push_back(static_cast<char>(kText));
      PutBytes(out, std::get<std::string>(entry.value));
    }
  }
  PutNumber(out, Digest().Add(out).Value(), 8);
  return out;
}

std::optional<StoreCopy> DecodeStoreCopy(std::string_view bytes) {
  constexpr size_t kChecksumBytes = 8;
  if (bytes.size() < kMagic.size() + kChecksumBytes) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
  Reader checksum(bytes.substr(body.size()));
  if (checksum.Number(8) != Digest().Add(body).Value()) return std::nullopt;

  Reader in(body);
  if (in.Exactly(kMagic.size()) != kMagic || in.Number(4) != kVersion) return std::nullopt;
  StoreCopy copy;
  const std::optional<std::uint64_t> size = in.Number(8);
  const std::optional<std::uint64_t> digest = in.Number(8);
  const std::optional<std::uint64_t> count = in.Number(4);
  if (!size || !digest || !count) return std::nullopt;
  copy.store = {*size, *digest};
  for (std::uint64_t i = 0; i < *count; ++i) {
    const std::optional<std::string_view> key = in.Bytes();
    const std::optional<std::uint64_t> kind = in.Number(1);
    if (!key || !kind) return std::nullopt;
    // In order and each key once, as the store lists them; anything else was not written here.
    if (!copy.entries.empty() && !(copy.entries.back().key < *key)) return std::nullopt;
    if (*kind == kInteger) {
      const std::optional<std::uint64_t> number = in.Number(4);
      if (!number) return std::nullopt;
      copy.entries.push_back(
          {std::string(*key), static_cast<int>(static_cast<std::uint32_t>(*number))});
    } else if (*kind == kText) {
      const std::optional<std::string_view> text = in.Bytes();
      if (!text) return std::nullopt;
      copy.entries.push_back({std::string(*key), std::string(*text)});
    } else {
      return std::nullopt;
    }
  }
  if (in.At() != body.size()) return std::nullopt;
  return copy;
}

std::optional<std::vector<PreferenceStore::Entry>> MatchingStoreCopy(const fs::path& file) {
  if (CompanionsHoldAnything(file)) return std::nullopt;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file, error);
  if (status.type() == fs::file_type::not_found) return std::vector<PreferenceStore::Entry>{};
  if (!fs::exists(status)) return std::nullopt;
  const std::optional<std::string> store = ReadWhole(file);
  const std::optional<std::string> bytes = ReadWhole(StoreCopyPath(file));
  if (!store || !bytes) return std::nullopt;
  std::optional<StoreCopy> copy = DecodeStoreCopy(*bytes);
  if (!copy || !(copy->store == StoreFingerprint::Of(*store))) return std::nullopt;
  // A log or journal made while the files were read would hold what the copy cannot know.
  if (CompanionsHoldAnything(file)) return std::nullopt;
  return std::move(copy->entries);
}

void KeepStoreCopy(const fs::path& file, const std::function<void(std::string_view)>& log) {
  if (CompanionsHoldAnything(file)) return;
  const std::optional<std::string> store = ReadWhole(file);
  if (!store) return;
  const StoreFingerprint fingerprint = StoreFingerprint::Of(*store);
  const fs::path path = StoreCopyPath(file);
  if (const std::optional<std::string> kept = ReadWhole(path)) {
    const std::optional<StoreCopy> copy = DecodeStoreCopy(*kept);
    if (copy && copy->store == fingerprint) return;
  }
  std::optional<std::vector<PreferenceStore::Entry>> entries =
      SqlitePreferenceStore::EntriesOf(file);
  // The entries are those of the bytes named only if the file did not change while it was read.
  const std::optional<std::string> after = ReadWhole(file);
  if (!entries || !after || !(StoreFingerprint::Of(*after) == fingerprint)) return;
  const std::string bytes = EncodeStoreCopy({fingerprint, std::move(*entries)});
  // Written whole or not at all, so that no start ever reads half of one.
  std::string why;
  if (!WriteFileBytes(path, bytes, &why)) {
    log("preferences: cannot keep " + path.string() + " (" + why +
        "); the next start opens the store before its first frame");
  }
}

}  // namespace homeward
