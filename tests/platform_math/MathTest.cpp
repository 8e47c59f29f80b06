// D3DX matrix helpers checked against hand-worked transforms of points.
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kHalfPi = 1.5707964f;

D3DXVECTOR3 Apply(const D3DXMATRIX& m, D3DXVECTOR3 p) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

void ExpectNear(const D3DXVECTOR3& got, float x, float y, float z) {
    EXPECT_NEAR(got.x, x, 1e-5f);
    EXPECT_NEAR(got.y, y, 1e-5f);
    EXPECT_NEAR(got.z, z, 1e-5f);
}

TEST(D3dxMath, YawPitchRollAppliesRollThenPitchThenYaw) {
    struct Case {
        float yaw, pitch, roll;
        D3DXVECTOR3 in, out;
    } cases[] = {
        {kHalfPi, 0, 0, {0, 0, 1}, {1, 0, 0}},           // yaw alone turns +z towards +x
        {kHalfPi, kHalfPi, 0, {0, 1, 0}, {1, 0, 0}},     // pitch before yaw (yaw first would give +z)
        {0, kHalfPi, kHalfPi, {1, 0, 0}, {0, 0, 1}},     // roll before pitch (pitch first would give +y)
        {0, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},           // roll alone turns +x towards +y
    };
    for (const Case& c : cases) {
        D3DXMATRIX m;
        D3DXMatrixRotationYawPitchRoll(&m, c.yaw, c.pitch, c.roll);
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        ExpectNear(Apply(m, c.in), c.out.x, c.out.y, c.out.z);
    }
}

TEST(D3dxMath, ScaleRotateTranslateComposeInThatOrder) {
    D3DXMATRIX s, r, t, m;
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixRotationY(&r, kHalfPi);
    D3DXMatrixTranslation(&t, 10, 0, 0);
    D3DXMatrixMultiply(&m, &s, &r);
    D3DXMatrixMultiply(&m, &m, &t);  // output aliasing an input
    ExpectNear(Apply(m, {1, 0, 0}), 10, 0, -2);
    ExpectNear(Apply(s * r * t, {0, 1, 0}), 10, 2, 0);
}

TEST(D3dxMath, LookAtPutsTheTargetOnThePositiveZAxis) {
    D3DXVECTOR3 eye(10, 0, 0), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX v;
    D3DXMatrixLookAtLH(&v, &eye, &at, &up);
    ExpectNear(Apply(v, at), 0, 0, 10);
    ExpectNear(Apply(v, {10, 0, 1}), 1, 0, 0);   // +z of the world is the camera's right
    ExpectNear(Apply(v, {10, 3, 0}), 0, 3, 0);
    // Rotation rows stay orthonormal with an unnormalised up vector.
    D3DXVECTOR3 eye2(1, 2, 3), at2(4, -1, 7), up2(0, 5, 0);
    D3DXMatrixLookAtLH(&v, &eye2, &at2, &up2);
    ExpectNear(Apply(v, eye2), 0, 0, 0);
    EXPECT_NEAR(Apply(v, at2).z, std::sqrt(9.0f + 9.0f + 16.0f), 1e-4f);
}

TEST(D3dxMath, PerspectiveMapsNearAndFarToZeroAndOne) {
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, kHalfPi, 2.0f, 1.0f, 101.0f);
    EXPECT_NEAR(p._11, 0.5f, 1e-6f);
    EXPECT_NEAR(p._22, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p._34, 1.0f);
    EXPECT_FLOAT_EQ(p._44, 0.0f);
    ExpectNear(Apply(p, {0, 0, 1}), 0, 0, 0);
    ExpectNear(Apply(p, {0, 0, 101}), 0, 0, 1);
    ExpectNear(Apply(p, {20, 10, 10}), 1, 1, 1.01f * (1 - 1 / 10.0f));  // frustum corner
}

TEST(D3dxMath, OrthoOffCenterMapsTheBoxCorners) {
    D3DXMATRIX o;
    D3DXMatrixOrthoOffCenterLH(&o, 0, 800, 600, 0, 0, 1);
    ExpectNear(Apply(o, {0, 0, 0}), -1, 1, 0);
    ExpectNear(Apply(o, {800, 600, 1}), 1, -1, 1);
}

TEST(D3dxMath, VectorHelpers) {
    D3DXVECTOR3 a(3, 0, 4), n, c;
    EXPECT_FLOAT_EQ(D3DXVec3Length(&a), 5.0f);
    D3DXVec3Normalize(&n, &a);
    ExpectNear(n, 0.6f, 0, 0.8f);
    D3DXVECTOR3 zero(0, 0, 0);
    D3DXVec3Normalize(&n, &zero);
    ExpectNear(n, 0, 0, 0);  // no not-a-numbers from a zero vector
    D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    D3DXVec3Cross(&c, &x, &y);
    ExpectNear(c, 0, 0, 1);
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 5, 6, 7);
    D3DXVECTOR3 dir(1, 2, 3);
    D3DXVec3TransformNormal(&n, &dir, &t);
    ExpectNear(n, 1, 2, 3);  // directions ignore the translation
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), tr;
    D3DXMatrixTranspose(&tr, &m);
    EXPECT_EQ(tr._12, 5.0f);
    EXPECT_EQ(tr._41, 4.0f);
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    EXPECT_TRUE(m * id == m);
}

}  // namespace
