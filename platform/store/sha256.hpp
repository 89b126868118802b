// SHA-256 and HMAC-SHA256, portable and self-contained, for the store's value checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Incremental hash: feed any number of pieces, then take the digest once.
class Sha256 {
public:
    static constexpr std::size_t kBlockSize = 64;

    Sha256() noexcept;
    void Update(const void* data, std::size_t size) noexcept;
    void Update(std::string_view bytes) noexcept { Update(bytes.data(), bytes.size()); }
    // Pads and returns the digest; the object is reset and can be used for a new message.
    Sha256Digest Finish() noexcept;

    static Sha256Digest Hash(std::string_view bytes) noexcept;

private:
    void Reset() noexcept;
    void Compress(const std::uint8_t* block) noexcept;

    std::array<std::uint32_t, 8> state_{};
    std::array<std::uint8_t, kBlockSize> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};

Sha256Digest HmacSha256(std::string_view key, std::string_view message) noexcept;

// Lowercase hexadecimal text of bytes, and back; decoding refuses anything but an even count of
// hex digits.
std::string HexEncode(std::string_view bytes);
std::string HexEncode(const Sha256Digest& digest);
bool HexDecode(std::string_view hex, std::string& out);

// Equality whose running time depends only on the lengths, so that a forged check value cannot be
// found byte by byte from how long a comparison takes. Lengths are not secret.
bool ConstantTimeEqual(std::string_view a, std::string_view b) noexcept;

}  // namespace platform
