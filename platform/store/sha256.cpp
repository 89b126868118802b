// SHA-256 and HMAC-SHA256 in portable C++, so native and WebAssembly builds check values alike.
#include "platform/store/sha256.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Computes SHA-256 digests and keyed HMAC values, and converts and compares the resulting bytes.
// Update hands whole 64-byte blocks to Compress and keeps the remainder in buffer_; Finish pads
// that remainder, compresses the last one or two blocks, writes out the state and resets the
// object. HmacSha256 runs two such hashes, the second over the digest of the first. Between calls
// buffered_ stays below kBlockSize, which Update and Finish both rely on.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<std::uint32_t, 8> kInitial = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// n must lie between 1 and 31, because n = 0 would shift by the full 32 bits, which is undefined;
// the calls here use 2 to 25. Rotr(1, 7) gives 0x02000000.
constexpr std::uint32_t Rotr(std::uint32_t x, unsigned n) noexcept {
    return (x >> n) | (x << (32U - n));
}

}  // namespace

Sha256::Sha256() noexcept { Reset(); }

void Sha256::Reset() noexcept {
    state_ = kInitial;
    buffer_.fill(0);
    buffered_ = 0;
    totalBytes_ = 0;
}

void Sha256::Compress(const std::uint8_t* block) noexcept {
    std::array<std::uint32_t, 64> w{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Built by shifts, so the byte order of the machine does not matter: bytes 61 62 63 80
        // become 0x61626380.
        w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
               (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
    }
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        // Needs words up to w[i - 2], so the schedule must be filled in rising order. The unsigned
        // sums wrap at 32 bits, as the algorithm requires.
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
        const std::uint32_t choose = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choose + kRound[i] + w[i];
        const std::uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // The variables move down from h to a so that each takes its neighbour's old value; e must
        // use d before d is overwritten, and a changes last.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adds to the earlier state instead of replacing it, which chains each block to those before
    // it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

void Sha256::Update(const void* data, std::size_t size) noexcept {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    totalBytes_ += size;
    if (buffered_ > 0) {
        // Tops up a started block first. With 60 bytes buffered and 10 arriving, 4 complete the
        // block and the other 6 go to the front of the buffer below.
        const std::size_t take = std::min(size, kBlockSize - buffered_);
        std::memcpy(buffer_.data() + buffered_, bytes, take);
        buffered_ += take;
        bytes += take;
        size -= take;
        if (buffered_ < kBlockSize) return;
        Compress(buffer_.data());
        buffered_ = 0;
    }
    // Whole blocks are compressed straight from the caller's memory, without a copy.
    while (size >= kBlockSize) {
        Compress(bytes);
        bytes += kBlockSize;
        size -= kBlockSize;
    }
    if (size > 0) {
        std::memcpy(buffer_.data(), bytes, size);
        buffered_ = size;
    }
}

Sha256Digest Sha256::Finish() noexcept {
    // Counts message bytes only: the padding below is written into the buffer directly and does
    // not pass through Update.
    const std::uint64_t bitLength = totalBytes_ * 8;
    buffer_[buffered_++] = 0x80;
    // The last 8 bytes of the final block hold the length. A remainder of 55 bytes plus the 0x80
    // marker just fits; with 56 the marker makes 57, so this block is filled with zeros and the
    // length goes into another.
    if (buffered_ > kBlockSize - 8) {
        std::memset(buffer_.data() + buffered_, 0, kBlockSize - buffered_);
        Compress(buffer_.data());
        buffered_ = 0;
    }
    std::memset(buffer_.data() + buffered_, 0, kBlockSize - 8 - buffered_);
    for (std::size_t i = 0; i < 8; ++i) {
        // Stored with the highest byte first: a 3-byte message has 24 bits, so the last byte is
        // 0x18 and the seven before it are zero.
        buffer_[kBlockSize - 1 - i] = static_cast<std::uint8_t>(bitLength >> (8 * i));
    }
    Compress(buffer_.data());

    Sha256Digest digest{};
    for (std::size_t i = 0; i < 8; ++i) {
        digest[4 * i] = static_cast<std::uint8_t>(state_[i] >> 24);
        digest[4 * i + 1] = static_cast<std::uint8_t>(state_[i] >> 16);
        digest[4 * i + 2] = static_cast<std::uint8_t>(state_[i] >> 8);
        digest[4 * i + 3] = static_cast<std::uint8_t>(state_[i]);
    }
    Reset();
    return digest;
}

Sha256Digest Sha256::Hash(std::string_view bytes) noexcept {
    Sha256 hash;
    hash.Update(bytes);
    return hash.Finish();
}

Sha256Digest HmacSha256(std::string_view key, std::string_view message) noexcept {
    std::array<std::uint8_t, Sha256::kBlockSize> block{};
    // A key longer than a block is replaced by its 32-byte digest; one of up to 64 bytes is used
    // as it is, and the zeros already in block fill the rest.
    if (key.size() > Sha256::kBlockSize) {
        const Sha256Digest keyDigest = Sha256::Hash(key);
        std::memcpy(block.data(), keyDigest.data(), keyDigest.size());
    } else if (!key.empty()) {
        std::memcpy(block.data(), key.data(), key.size());
    }

    std::array<std::uint8_t, Sha256::kBlockSize> pad{};
    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x36;
    Sha256 inner;
    inner.Update(pad.data(), pad.size());
    inner.Update(message);
    const Sha256Digest innerDigest = inner.Finish();

    // Derived from block again, not from the inner pad, which this overwrites.
    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x5c;
    Sha256 outer;
    outer.Update(pad.data(), pad.size());
    outer.Update(innerDigest.data(), innerDigest.size());
    return outer.Finish();
}

std::string HexEncode(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Plain char may be signed, and a negative value would index outside kDigits.
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0f]);
    }
    return out;
}

std::string HexEncode(const Sha256Digest& digest) {
    return HexEncode(
        std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

bool HexDecode(std::string_view hex, std::string& out) {
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // An empty text passes and decodes to no bytes.
    if (hex.size() % 2 != 0) return false;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<char>((high << 4) | low));
    }
    // out is written only once every digit has been accepted, so a refused text leaves it as it
    // was.
    out = std::move(bytes);
    return true;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    // volatile keeps the compiler from turning the loop into an early-exit comparison.
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Differences are gathered with OR, so a later equal byte cannot clear an earlier
        // mismatch.
        difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace platform
