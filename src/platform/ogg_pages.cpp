#include "platform/ogg_pages.h"

#include <array>
#include <cstdint>
#include <map>

namespace homeward {

namespace {

// The page header: capture pattern, version, flags, granule position, stream serial number,
// page sequence number, checksum, segment count; then the segment table and the body.
constexpr std::string_view kCapture = "OggS";
constexpr size_t kHeaderSize = 27;
constexpr size_t kFlagsAt = 5;
constexpr size_t kSerialAt = 14;
constexpr size_t kSequenceAt = 18;
constexpr size_t kChecksumAt = 22;
constexpr size_t kSegmentsAt = 26;
constexpr unsigned kFirstPage = 0x02;
constexpr unsigned kLastPage = 0x04;

// The checksum Ogg uses: CRC-32 with the polynomial 0x04c11db7, most significant bit first, no
// reflection, starting from 0 and not inverted at the end. Taken eight bytes at a time, with a
// table for each place of a byte among them: table k gives a byte's share of the checksum
// with k bytes after it.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables kCrcTables = [] {
  CrcTables tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i << 24U;
    for (int bit = 0; bit < 8; ++bit)
      r = (r & 0x80000000U) != 0 ? (r << 1U) ^ 0x04c11db7U : r << 1U;
    tables[0][i] = r;
  }
  for (size_t k = 1; k < tables.size(); ++k) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      const std::uint32_t before = tables[k - 1][i];
      tables[k][i] = (before << 8U) ^ tables[0][before >> 24U];
    }
  }
  return tables;
}();

std::uint32_t Byte(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t Word(std::string_view bytes, size_t at) {
  return Byte(bytes, at) | Byte(bytes, at + 1) << 8U | Byte(bytes, at + 2) << 16U |
         Byte(bytes, at + 3) << 24U;
}

std::uint32_t Crc(std::uint32_t crc, std::string_view bytes) {
  const auto& t = kCrcTables;
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    auto b = [&](size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    crc ^= b(0) << 24U | b(1) << 16U | b(2) << 8U | b(3);
    crc = t[7][crc >> 24U] ^ t[6][(crc >> 16U) & 0xffU] ^ t[5][(crc >> 8U) & 0xffU] ^
          t[4][crc & 0xffU] ^ t[3][b(4)] ^ t[2][b(5)] ^ t[1][b(6)] ^ t[0][b(7)];
  }
  for (; at < bytes.size(); ++at) {
    crc = (crc << 8U) ^ t[0][((crc >> 24U) ^ static_cast<unsigned char>(bytes[at])) & 0xffU];
  }
  return crc;
}

// The checksum of a page, taken with its own checksum field as zeros.
std::uint32_t PageChecksum(std::string_view page) {
  constexpr std::string_view kZeros("\0\0\0\0", 4);
  const std::uint32_t crc = Crc(Crc(0, page.substr(0, kChecksumAt)), kZeros);
  return Crc(crc, page.substr(kChecksumAt + kZeros.size()));
}

struct Stream {
  std::uint32_t nextSequence = 0;
  bool ended = false;
};

}  // namespace

std::optional<std::string> OggProblem(std::string_view bytes) {
  if (!bytes.starts_with(kCapture)) return "not an Ogg clip";
  std::map<std::uint32_t, Stream> streams;
  int page = 0;
  for (size_t at = 0; at < bytes.size();) {
    ++page;
    const std::string where = "page " + std::to_string(page) + " (byte " + std::to_string(at) + ")";
    if (bytes.size() - at < kHeaderSize) return "cut short: the file ends inside " + where;
    if (bytes.substr(at, kCapture.size()) != kCapture || Byte(bytes, at + 4) != 0) {
      return "damaged: no page begins where " + where + " should";
    }
    const size_t segments = Byte(bytes, at + kSegmentsAt);
    if (bytes.size() - at < kHeaderSize + segments)
      return "cut short: the file ends inside " + where;
    size_t size = kHeaderSize + segments;
    for (size_t s = 0; s < segments; ++s) size += Byte(bytes, at + kHeaderSize + s);
    if (bytes.size() - at < size) return "cut short: the file ends inside " + where;
    const std::string_view content = bytes.substr(at, size);
    if (PageChecksum(content) != Word(content, kChecksumAt)) {
      return "damaged: " + where + " fails its checksum";
    }
    const std::uint32_t flags = Byte(content, kFlagsAt);
    const std::uint32_t serial = Word(content, kSerialAt);
    const std::uint32_t sequence = Word(content, kSequenceAt);
    auto [stream, fresh] = streams.try_emplace(serial);
    if (fresh != ((flags & kFirstPage) != 0) || stream->second.ended) {
      return "damaged: " + where + " does not belong where it stands";
    }
    if (!fresh && sequence != stream->second.nextSequence) {
      return "damaged: " + where + " is not the next page of its stream, one is missing";
    }
    stream->second.nextSequence = sequence + 1;
    stream->second.ended = (flags & kLastPage) != 0;
    at += size;
  }
  for (const auto& [serial, stream] : streams) {
    if (!stream.ended) return "cut short: the file ends before the last page of its sound";
  }
  return std::nullopt;
}

}  // namespace homeward
