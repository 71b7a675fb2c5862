/*
 * Checks the table of 32 named layers: how names become bit masks, how unknown names and
 * out-of-range indices are reported, and how the matrix of colliding pairs stays symmetric and
 * counts its changes.
 */
#include "engine/physics_world/physics_layers.h"
#include "physics_test_util.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(PhysicsLayers, NamesAndMasks) {
    PhysicsLayers layers;
    EXPECT_EQ(layers.Name(0), "Default");
    EXPECT_EQ(layers.Name(2), "Ignore Raycast");
    EXPECT_EQ(layers.IndexOf("Ignore Raycast"), 2);
    EXPECT_EQ(layers.IndexOf("Wall"), -1);
    layers.SetName(9, "Wall");
    // Each layer sets the bit of its index, so layers 0 and 9 give 0x201.
    EXPECT_EQ(layers.Mask({"Default", "Wall"}), (1u << 0) | (1u << 9));
    EXPECT_EQ(PhysicsLayers::kDefaultRaycastLayers, 0xffffffffu & ~(1u << 2));
    EXPECT_EQ(layers.Name(40), "");
}

TEST(PhysicsLayers, UnknownNamesAreReportedAndLeftOut) {
    PhysicsLayers layers;
    layers.SetName(9, "Wall");
    test::ErrorLog errors;
    // The unknown name is logged and adds no bit; the known one still counts.
    EXPECT_EQ(layers.Mask({"Wall", "Lava"}), 1u << 9);
    EXPECT_TRUE(errors.Contains("unknown layer name \"Lava\""));
    EXPECT_EQ(layers.Mask({""}), 0u);
    // Valid indices run from 0 to 31, so 32 is the first one refused.
    layers.SetName(32, "Nowhere");
    EXPECT_TRUE(errors.Contains("layer 32 is out of range"));
}

TEST(PhysicsLayers, CollisionMatrixIsSymmetric) {
    PhysicsLayers layers;
    EXPECT_TRUE(layers.Collides(3, 7));
    const uint64_t version = layers.MatrixVersion();
    layers.SetCollides(3, 7, false);
    EXPECT_FALSE(layers.Collides(3, 7));
    EXPECT_FALSE(layers.Collides(7, 3));
    EXPECT_TRUE(layers.Collides(3, 3));
    EXPECT_EQ(layers.CollisionMask(3) & (1u << 7), 0u);
    EXPECT_NE(layers.MatrixVersion(), version);
    const uint64_t after = layers.MatrixVersion();
    layers.SetCollides(3, 7, false);  // no change, no new version
    EXPECT_EQ(layers.MatrixVersion(), after);
}

} // namespace
} // namespace kb
