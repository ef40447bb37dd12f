#include "engine/math/Matrix.h"

#include "engine/math/Rotation.h"
#include "engine/math/VectorMath.h"

#include <gtest/gtest.h>

namespace engine::math {
namespace {

TEST(MatrixTRS, ScalesThenRotatesThenTranslates) {
    const Vector3 t(1, 2, 3);
    const Quaternion r = Euler(0, 90, 0);
    const Vector3 s(2, 3, 4);
    const Matrix4 m = TRS(t, r, s);
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1.5f, 2, 0.25f}};
    for (const Vector3& p : points) {
        EXPECT_TRUE(Approximately(MultiplyPoint(m, p), t + r * (s * p)));
        EXPECT_TRUE(Approximately(MultiplyVector(m, p), r * (s * p)));
        EXPECT_TRUE(Approximately(MultiplyPoint(InverseAffine(m), MultiplyPoint(m, p)), p));
    }
    EXPECT_EQ(GetTranslation(m), t);
    // Forward (+z) scaled by 4 then turned right by the yaw.
    EXPECT_TRUE(Approximately(MultiplyPoint(m, {0, 0, 1}), Vector3(5, 2, 3)));
}

TEST(MatrixTRS, NestedTransformsCompose) {
    const Matrix4 parent = TRS({10, 0, 0}, Euler(0, 90, 0), Vector3(2.0f));
    const Matrix4 child = TRS({0, 0, 1}, Identity(), Vector3(1.0f));
    // The child sits one unit ahead of the parent, which faces +x and doubles sizes.
    EXPECT_TRUE(Approximately(MultiplyPoint(parent * child, Vector3(0.0f)), Vector3(12, 0, 0)));
}

}  // namespace
}  // namespace engine::math
