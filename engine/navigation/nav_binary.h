#pragma once
// Little-endian byte packing and a checksummed file envelope shared by the navigation file
// formats. Every read is bounds-checked, so a truncated or damaged file reads as a failure.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/navigation/nav_types.h"

namespace engine::navbin {

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

class Writer {
  public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void f32(float v);
    void str(std::string_view s);  // u16 length, then the bytes
    void raw(std::span<const std::uint8_t> data);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Reads stop at the first overrun: `ok()` turns false and every later read yields zero.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    float f32();
    std::string str();
    std::span<const std::uint8_t> raw(std::size_t n);

    // Marks the input as malformed, e.g. when a count cannot fit in the bytes left.
    void fail() { ok_ = false; }
    bool ok() const { return ok_; }
    std::size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }

  private:
    bool take(std::size_t n);

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// The envelope: 4-byte magic, u32 version, u64 payload size, u32 CRC-32 of the payload, payload.
// Written to a temporary name and renamed, so a reader never sees a half-written file.
bool writeEnvelope(const std::filesystem::path& path, std::string_view magic, std::uint32_t version,
                   std::span<const std::uint8_t> payload, std::string* error);

// Returns the payload, or nullopt with `error` set (missing file, wrong magic or version,
// truncation, checksum mismatch).
std::optional<std::vector<std::uint8_t>> readEnvelope(const std::filesystem::path& path,
                                                      std::string_view magic, std::uint32_t version,
                                                      std::string* error);

// The area table, as both file kinds store it: a count, then each name and cost.
void writeAreas(Writer& w, const std::vector<NavArea>& areas);
// Fails the reader on a count above kNavMaxAreas.
std::vector<NavArea> readAreas(Reader& r);

}  // namespace engine::navbin
