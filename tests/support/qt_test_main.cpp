/*
 * Text rendering starts before any test and lives until main returns.
 */
#include <gtest/gtest.h>

#include "stamping/drawing/text_rendering.h"

int main(int argc, char* argv[]) {
    const auto textRendering = stampora::StartTextRendering(argv[0]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
