#include <gtest/gtest.h>

#include "platform/render/Matrix.h"

namespace {

constexpr float kPi = 3.1415927f;

void ExpectNear(const Vector3& expected, const Vector3& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}

TEST(Matrix, TransformCoordTakesRowVectors) {
    // Written by hand: the translation sits in the last row.
    Matrix m;
    D3DXMatrixIdentity(&m);
    m.m[3][0] = 1;
    m.m[3][1] = 2;
    m.m[3][2] = 3;
    ExpectNear({5, 7, 9}, TransformCoord({4, 5, 6}, m));
    // A w of 2 divides the point.
    m.m[3][3] = 2;
    ExpectNear({2.5f, 3.5f, 4.5f}, TransformCoord({4, 5, 6}, m));
}

TEST(Matrix, TranslationAndScalingAreWhereTheGameReadsThem) {
    Matrix t;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    EXPECT_EQ(1.0f, t.m[3][0]);
    EXPECT_EQ(2.0f, t.m[3][1]);
    EXPECT_EQ(3.0f, t.m[3][2]);
    EXPECT_EQ(0.0f, t.m[0][3]);
    Matrix s;
    D3DXMatrixScaling(&s, 2, 3, 4);
    ExpectNear({2, 3, 4}, TransformCoord({1, 1, 1}, s));
}

// Left-handed: looking along +z, a turn about an axis is clockwise when looking from the
// axis's positive end towards the origin.
struct RotationCase {
    const char* name;
    Matrix* (*rotate)(Matrix*, float);
    Vector3 from;
    Vector3 to;
};

class Rotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(Rotation, AQuarterTurnMovesTheUnitVector) {
    Matrix m;
    GetParam().rotate(&m, kPi / 2);
    ExpectNear(GetParam().to, TransformCoord(GetParam().from, m));
}

INSTANTIATE_TEST_SUITE_P(
    QuarterTurns, Rotation,
    ::testing::Values(RotationCase{"XTurnsYToZ", D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
                      RotationCase{"XTurnsZToMinusY", D3DXMatrixRotationX, {0, 0, 1}, {0, -1, 0}},
                      RotationCase{"YTurnsZToX", D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
                      RotationCase{"YTurnsXToMinusZ", D3DXMatrixRotationY, {1, 0, 0}, {0, 0, -1}},
                      RotationCase{"ZTurnsXToY", D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
                      RotationCase{"ZTurnsYToMinusX", D3DXMatrixRotationZ, {0, 1, 0}, {-1, 0, 0}}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return info.param.name; });

TEST(Matrix, ProductAppliesTheLeftFactorFirst) {
    Matrix move;
    Matrix turn;
    Matrix product;
    D3DXMatrixTranslation(&move, 1, 0, 0);
    D3DXMatrixRotationZ(&turn, kPi / 2);
    // Moved to (1, 0, 0), then turned to (0, 1, 0).
    ExpectNear({0, 1, 0}, TransformCoord({0, 0, 0}, *D3DXMatrixMultiply(&product, &move, &turn)));
    // Turned in place, then moved.
    ExpectNear({1, 0, 0}, TransformCoord({0, 0, 0}, *D3DXMatrixMultiply(&product, &turn, &move)));
    // The cubes' order: scaled, then moved.
    Matrix scale;
    D3DXMatrixScaling(&scale, 2, 2, 2);
    D3DXMatrixTranslation(&move, 10, 0, 0);
    ExpectNear({12, 2, 2}, TransformCoord({1, 1, 1}, *D3DXMatrixMultiply(&product, &scale, &move)));
}

TEST(Matrix, ProductMayWriteOverItsOwnFactor) {
    Matrix a;
    Matrix b;
    D3DXMatrixTranslation(&a, 1, 0, 0);
    D3DXMatrixRotationZ(&b, kPi / 2);
    D3DXMatrixMultiply(&a, &a, &b);
    ExpectNear({0, 1, 0}, TransformCoord({0, 0, 0}, a));
}

TEST(Matrix, LookAtPutsTheEyeAtTheOriginLookingAlongZ) {
    struct Case {
        Vector3 eye;
        Vector3 at;
        Vector3 point;
        Vector3 seen; // in view space: +x right, +y up, +z ahead
    };
    const Case cases[] = {
        // The cube's camera: five in front of the origin, the origin straight ahead.
        {{0, 0, -5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 5}},
        {{0, 0, -5}, {0, 0, 0}, {1, 2, 0}, {1, 2, 5}},
        // Looking along -x from (3, 0, 0): +z of the world is on the right.
        {{3, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 3}},
        {{3, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 3}},
    };
    const Vector3 up{0, 1, 0};
    for (const Case& c : cases) {
        Matrix view;
        D3DXMatrixLookAtLH(&view, &c.eye, &c.at, &up);
        ExpectNear(c.seen, TransformCoord(c.point, view));
    }
    Matrix view;
    const Vector3 eye{0, 0, -5};
    const Vector3 at{0, 0, 0};
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    EXPECT_FLOAT_EQ(5.0f, view.m[3][2]);
}

TEST(Matrix, PerspectiveMapsNearToDepthZeroAndFarToOne) {
    // A quarter turn of view, twice as wide as high, from 1 to 100.
    Matrix p;
    D3DXMatrixPerspectiveFovLH(&p, kPi / 2, 2.0f, 1.0f, 100.0f);
    EXPECT_NEAR(0.0f, TransformCoord({0, 0, 1}, p).z, 1e-6f);
    EXPECT_NEAR(1.0f, TransformCoord({0, 0, 100}, p).z, 1e-6f);
    // The top-right edge of the view at depth 10: x = 2 z, y = z.
    ExpectNear({1, 1, 100.0f / 99.0f * 0.9f}, TransformCoord({20, 10, 10}, p));
    // w is the depth: the matrix's last column is (0, 0, 1, 0).
    EXPECT_EQ(1.0f, p.m[2][3]);
    EXPECT_EQ(0.0f, p.m[3][3]);
}

} // namespace
