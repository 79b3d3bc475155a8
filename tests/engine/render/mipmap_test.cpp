// Mipmap levels made on the CPU: what a filtered blit would make, for even and odd sizes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/mipmap.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MipmapTest, EvenSizesAverageEachTwoByTwoBlockPerChannel) {
    // 4 x 2, two channels: each output texel is its block's mean, rounded to nearest.
    const Bytes src = {0,  200, 10, 100, 50,  0,   51,  0,  //
                       20, 0,   30, 0,   100, 255, 100, 255};
    Bytes out;
    engine::nextMipLevel(src.data(), 4, 2, 2, out);
    EXPECT_EQ(out, (Bytes{15, 75, 75, 128}));
}

TEST(MipmapTest, OddSizesWeighEveryRowAndColumnAsABilinearSampleAtTheTexelCentre) {
    // A row of 7 halves to 3, sampling at 2/3, 3 and 5 1/3 texels: the last texel counts.
    const Bytes row = {0, 30, 0, 90, 0, 30, 240};
    Bytes out;
    engine::nextMipLevel(row.data(), 7, 1, 1, out);
    EXPECT_EQ(out, (Bytes{20, 90, 100}));
    // Down the columns the same; a single row or column stays one.
    engine::nextMipLevel(row.data(), 1, 7, 1, out);
    EXPECT_EQ(out, (Bytes{20, 90, 100}));
    // Three by three to one: the middle texel, as a blit sampling the centre takes it.
    const Bytes square = {9, 9, 9, 9, 77, 9, 9, 9, 9};
    engine::nextMipLevel(square.data(), 3, 3, 1, out);
    EXPECT_EQ(out, (Bytes{77}));
}

}  // namespace
