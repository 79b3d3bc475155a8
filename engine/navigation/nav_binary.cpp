/*
 * Reads and writes checksummed binary files, plus the little-endian primitives and area lists that
 * go into them. A Writer gathers a payload in memory, and writeEnvelope puts a header of magic,
 * version, payload size and checksum before it. readEnvelope checks those fields in turn and hands
 * back the bare payload, which a Reader then walks. Reader errors are sticky: a short read yields
 * zeros or empty data and clears ok_, so callers can read a run of fields and test once at the
 * end. Field order and widths must match on both sides, as the data carries no type tags.
 */
#include "engine/navigation/nav_binary.h"

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

namespace engine::navbin {
namespace {

// Magic, version, payload size, checksum: 20 bytes. It must follow any change to the header
// written in writeEnvelope.
constexpr std::size_t kEnvelopeSize = 4 + 4 + 8 + 4;

// Eight tables, so the checksum takes eight bytes a step (the file is read on every load of
// the city); table 0 is the usual byte-at-a-time one.
constexpr std::array<std::array<std::uint32_t, 256>, 8> makeCrcTables() {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Table k holds the effect of a byte with k zero bytes after it, so each table is derived from
    // the one before and k must rise.
    for (std::uint32_t i = 0; i < 256; ++i)
        for (std::size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

constexpr auto kCrcTables = makeCrcTables();

}  // namespace

// Gives the same result as the byte-at-a-time method; empty input yields 0.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    const auto& t = kCrcTables;
    std::uint32_t c = 0xFFFFFFFFu;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        // Bytes in file order, whatever the machine's own order.
        const std::uint32_t lo = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                      std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        // The first byte has seven more after it in this step, hence table 7, down to table 0 for
        // the last. The running value c is folded into the first four bytes only.
        c = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
            t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    // The remaining zero to seven bytes: an input of 20 takes two steps of eight, then four of
    // one.
    for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Low byte first, so 0x1234 is stored as 34 12; the wider integers build on this order.
void Writer::u16(std::uint16_t v) {
    u8(std::uint8_t(v));
    u8(std::uint8_t(v >> 8));
}
void Writer::u32(std::uint32_t v) {
    u16(std::uint16_t(v));
    u16(std::uint16_t(v >> 16));
}
void Writer::u64(std::uint64_t v) {
    u32(std::uint32_t(v));
    u32(std::uint32_t(v >> 32));
}
void Writer::f32(float v) {
    u32(std::bit_cast<std::uint32_t>(v));
}
void Writer::str(std::string_view s) {
    // The length prefix has 16 bits, so longer strings are cut at 65535 bytes to keep prefix and
    // data in agreement.
    std::size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
    u16(std::uint16_t(n));
    bytes_.insert(bytes_.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
}
void Writer::raw(std::span<const std::uint8_t> data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

bool Reader::take(std::size_t n) {
    // Compares with what is left rather than testing pos_ + n, which could overflow for a huge n.
    // pos_ moves only after a successful check, so the subtraction cannot wrap.
    if (!ok_ || bytes_.size() - pos_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}
std::uint8_t Reader::u8() {
    if (!take(1)) return 0;
    return bytes_[pos_++];
}
std::uint16_t Reader::u16() {
    // Separate statements fix the read order; within one expression the two calls could run in
    // either order.
    std::uint16_t lo = u8();
    std::uint16_t hi = u8();
    return std::uint16_t(lo | (hi << 8));
}
std::uint32_t Reader::u32() {
    std::uint32_t lo = u16();
    std::uint32_t hi = u16();
    return lo | (hi << 16);
}
std::uint64_t Reader::u64() {
    std::uint64_t lo = u32();
    std::uint64_t hi = u32();
    return lo | (hi << 32);
}
float Reader::f32() {
    return std::bit_cast<float>(u32());
}
std::string Reader::str() {
    std::size_t n = u16();
    auto s = raw(n);
    return std::string(s.begin(), s.end());
}
// Returns a view into the underlying buffer, not a copy, so the buffer must outlive it. On failure
// the view is empty and pos_ stays put.
std::span<const std::uint8_t> Reader::raw(std::size_t n) {
    if (!take(n)) return {};
    auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
}

bool writeEnvelope(const std::filesystem::path& path, std::string_view magic, std::uint32_t version,
                   std::span<const std::uint8_t> payload, std::string* error) {
    Writer head;
    // magic must hold at least four characters; exactly four are written.
    head.raw({reinterpret_cast<const std::uint8_t*>(magic.data()), 4});
    head.u32(version);
    head.u64(payload.size());
    head.u32(crc32(payload));

    std::error_code ec;
    // An error here is not reported by itself; a missing directory shows up as a failed stream
    // below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path tmp = path;
    // Writing beside the target and renaming at the end keeps an existing file intact if the write
    // fails.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head.bytes().data()), std::streamsize(head.bytes().size()));
        out.write(reinterpret_cast<const char*>(payload.data()), std::streamsize(payload.size()));
        // Flushing first lets the check below see errors from data that was still buffered.
        out.flush();
        if (!out) {
            if (error) *error = fmt::format("cannot write '{}'", tmp.string());
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // The stream's scope has ended, so the file is closed before it is renamed over the target.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        if (error) *error = fmt::format("cannot rename to '{}': {}", path.string(), ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> readEnvelope(const std::filesystem::path& path,
                                                      std::string_view magic, std::uint32_t version,
                                                      std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
        if (error) *error = fmt::format("'{}': {}", path.string(), why);
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open file");
    // Read whole in one call: the city's file is read on every load of its scene.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (!in || length < 0) return fail("cannot read file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return fail("cannot read file");
    // From here the header reads cannot run short, and the size subtraction below cannot wrap.
    if (bytes.size() < kEnvelopeSize) return fail("file too short");

    Reader head({bytes.data(), kEnvelopeSize});
    auto m = head.raw(4);
    if (std::memcmp(m.data(), magic.data(), 4) != 0) return fail("not a file of this kind (wrong magic)");
    std::uint32_t v = head.u32();
    // Tested before size and checksum, so a file of another version is reported as such.
    if (v != version) return fail(fmt::format("version {} is not the supported version {}", v, version));
    std::uint64_t size = head.u64();
    std::uint32_t crc = head.u32();
    if (size != bytes.size() - kEnvelopeSize)
        return fail(fmt::format("truncated or padded: payload holds {} bytes, header says {}",
                                bytes.size() - kEnvelopeSize, size));
    if (crc32({bytes.data() + kEnvelopeSize, bytes.size() - kEnvelopeSize}) != crc)
        return fail("checksum mismatch (damaged file)");
    // Shifts the payload to the front, so callers see offsets that start at 0.
    bytes.erase(bytes.begin(), bytes.begin() + kEnvelopeSize);
    return bytes;
}

// Keeps the list order, so an area's index survives the round trip.
void writeAreas(Writer& w, const std::vector<NavArea>& areas) {
    w.u32(std::uint32_t(areas.size()));
    for (const NavArea& a : areas) {
        w.str(a.name);
        w.f32(a.cost);
    }
}

// A read that fails midway still appends the area it was filling, so check r.ok() before using the
// result.
std::vector<NavArea> readAreas(Reader& r) {
    std::vector<NavArea> areas;
    std::uint32_t count = r.u32();
    if (count > std::uint32_t(kNavMaxAreas)) r.fail();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        NavArea a;
        a.name = r.str();
        a.cost = r.f32();
        areas.push_back(std::move(a));
    }
    return areas;
}

}  // namespace engine::navbin
