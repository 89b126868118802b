// Tests of SHA-256 and HMAC-SHA256 against the published vectors, and of the byte helpers.
#include "platform/store/sha256.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

TEST(Sha256Test, MatchesTheStandardVectors) {
    struct Case {
        std::string message;
        std::string digest;
    };
    // Padding adds at least nine bytes, a marker and an eight-byte length. The 56-byte message
    // therefore spills into a second 64-byte block, since 56 + 9 = 65. A million bytes is exactly
    // 15625 blocks, so its padding takes a block of its own.
    const std::vector<Case> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {Repeat('a', 1'000'000),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexEncode(Sha256::Hash(c.message)), c.digest) << c.message.size();
    }
}

// Padding and buffering go wrong at block edges; every split of messages around them must give
// the one-shot digest.
TEST(Sha256Test, PiecewiseUpdatesGiveTheOneShotDigest) {
    std::string message;
    // Multiplying by 7 keeps the 200 bytes distinct modulo 256, so a byte that is dropped,
    // repeated or moved changes the input.
    for (int i = 0; i < 200; ++i) message.push_back(static_cast<char>(i * 7 + 1));
    // 55 and 119 are the longest messages whose padding still ends in the current block, as 55 + 9
    // = 64 and 119 + 9 = 128. 56 and 120 each need one block more.
    for (const std::size_t length : {0U, 1U, 55U, 56U, 63U, 64U, 65U, 119U, 120U, 128U, 200U}) {
        const std::string_view whole(message.data(), length);
        const Sha256Digest expected = Sha256::Hash(whole);
        // Splits at 0 and at the full length make one of the updates empty, which must not disturb
        // the state.
        for (std::size_t split = 0; split <= length; ++split) {
            Sha256 hash;
            hash.Update(whole.substr(0, split));
            hash.Update(whole.substr(split));
            ASSERT_EQ(hash.Finish(), expected) << length << " split at " << split;
        }
    }
    // Finish must return the object to its starting state, so its call is needed here even though
    // the digest is dropped. Any leftover of the first message would change the digest of "abc".
    Sha256 reused;
    reused.Update("garbage");
    (void)reused.Finish();
    reused.Update("abc");
    EXPECT_EQ(reused.Finish(), Sha256::Hash("abc"));
}

TEST(HmacSha256Test, MatchesTheStandardVectors) {
    struct Case {
        std::string key;
        std::string data;
        std::string mac;  // case 5 of the vectors gives only the first 128 bits
    };
    std::string countingKey;
    // Builds the 25-byte key 0x01 to 0x19. The keys of 131 bytes below exceed the 64-byte block,
    // so HMAC hashes them first, while the shorter ones are padded with zeros.
    for (char c = 0x01; c <= 0x19; ++c) countingKey.push_back(c);
    const std::vector<Case> cases = {
        {Repeat('\x0b', 20), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {Repeat('\xaa', 20), Repeat('\xdd', 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {countingKey, Repeat('\xcd', 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {Repeat('\x0c', 20), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
        {Repeat('\xaa', 131), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {Repeat('\xaa', 131),
         "This is a test using a larger than block-size key and a larger than block-size data. "
         "The key needs to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string mac = HexEncode(HmacSha256(cases[i].key, cases[i].data));
        // Only as many digits as the vector supplies are compared: 32 for case 5, which is 16
        // bytes, and all 64 for the others. The index is printed from one to match the numbering
        // of the vectors.
        EXPECT_EQ(mac.substr(0, cases[i].mac.size()), cases[i].mac) << "case " << i + 1;
    }
}

TEST(ConstantTimeEqualTest, ComparesWholeContents) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    // Differences at the first byte, at the last byte and in length are each covered. The strings
    // with an embedded zero are built with an explicit length, because a plain literal would stop
    // at the zero and leave both as "a". A comparison that stops there would wrongly find them
    // equal.
    const std::vector<Case> cases = {
        {"", "", true},
        {"abcdef", "abcdef", true},
        {"xbcdef", "abcdef", false},
        {"abcdex", "abcdef", false},
        {"abc", "abcdef", false},
        {"abcdef", "", false},
        {std::string("a\0b", 3), std::string("a\0c", 3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConstantTimeEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(HexTest, RoundTripsBytesAndRefusesWhatIsNotHex) {
    // All 256 byte values are used, including zero and those that are negative where char is
    // signed, which would break a digit lookup that sign-extends.
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    std::string back;
    ASSERT_TRUE(HexDecode(HexEncode(bytes), back));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(HexEncode(std::string("\x01\xab\xff", 3)), "01abff");
    // Upper-case digits are accepted although the encoder writes lower case. back still holds 256
    // bytes at this point, so decoding must replace the contents, not append.
    ASSERT_TRUE(HexDecode("01ABff", back));
    EXPECT_EQ(back, std::string("\x01\xab\xff", 3));

    // Odd lengths, non-hex letters and white space are refused, and the output must stay as it
    // was. "0g" starts with a valid digit, so nothing may reach the output before the whole text
    // has been checked.
    for (const std::string bad : {"0", "abc", "0g", "zz", " 01", "01\n"}) {
        std::string out = "untouched";
        EXPECT_FALSE(HexDecode(bad, out)) << bad;
        EXPECT_EQ(out, "untouched");
    }
}

}  // namespace
}  // namespace platform
