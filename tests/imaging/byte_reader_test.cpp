#include "imaging/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pagemoor {
namespace {

// Little-endian values take their low byte first, whatever order the compiler evaluates in;
// big-endian ones their high byte first. A read past the end gives zero and fails the reader.
TEST(ByteReader, ReadsKnownValuesInBothByteOrders) {
    const std::uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAB, 0xCD, 0xFE};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.U16LE(), 0x1234);
    EXPECT_EQ(reader.U32LE(), 0x12345678u);
    EXPECT_EQ(reader.U16BE(), 0xABCD);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.U16LE(), 0x00FE);
    EXPECT_FALSE(reader.ok());

    const std::uint8_t negative[] = {0xFE, 0xFF};
    ByteReader signedReader(negative);
    EXPECT_EQ(signedReader.I16LE(), -2);
}

}  // namespace
}  // namespace pagemoor
