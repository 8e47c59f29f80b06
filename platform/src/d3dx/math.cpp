// D3DX matrix and vector helpers: left-handed, row vectors (p' = p x M), the
// translation in the fourth row.
#include <d3dx9.h>

#include <cmath>

namespace {

void SetRows(D3DXMATRIX* out, float a11, float a12, float a13, float a14, float a21, float a22, float a23,
             float a24, float a31, float a32, float a33, float a34, float a41, float a42, float a43, float a44) {
    out->_11 = a11; out->_12 = a12; out->_13 = a13; out->_14 = a14;
    out->_21 = a21; out->_22 = a22; out->_23 = a23; out->_24 = a24;
    out->_31 = a31; out->_32 = a32; out->_33 = a33; out->_34 = a34;
    out->_41 = a41; out->_42 = a42; out->_43 = a43; out->_44 = a44;
}

}  // namespace

// The SDK's header defines Identity, Vec3Cross and Vec3Length inline; only our
// own header needs them here.
#ifndef _WIN32
D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* pOut) {
    SetRows(pOut, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}
#endif

// pOut may alias either input: the product is built in a temporary first.
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = pM1->m[i][0] * pM2->m[0][j] + pM1->m[i][1] * pM2->m[1][j] + pM1->m[i][2] * pM2->m[2][j] +
                        pM1->m[i][3] * pM2->m[3][j];
    memcpy(pOut->m, r.m, sizeof(r.m));
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = pM->m[j][i];
    memcpy(pOut->m, r.m, sizeof(r.m));
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z) {
    SetRows(pOut, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz) {
    SetRows(pOut, sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT Angle) {
    const float c = std::cos(Angle), s = std::sin(Angle);
    SetRows(pOut, 1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT Angle) {
    const float c = std::cos(Angle), s = std::sin(Angle);
    SetRows(pOut, c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT Angle) {
    const float c = std::cos(Angle), s = std::sin(Angle);
    SetRows(pOut, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}

// Roll about z first, then pitch about x, then yaw about y: Rz x Rx x Ry.
D3DXMATRIX* WINAPI D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, FLOAT Yaw, FLOAT Pitch, FLOAT Roll) {
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, Roll);
    D3DXMatrixRotationX(&rx, Pitch);
    D3DXMatrixRotationY(&ry, Yaw);
    D3DXMatrixMultiply(pOut, &rz, &rx);
    return D3DXMatrixMultiply(pOut, pOut, &ry);
}

D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                                      const D3DXVECTOR3* pUp) {
    D3DXVECTOR3 z = *pAt - *pEye;
    D3DXVec3Normalize(&z, &z);
    D3DXVECTOR3 x(0, 0, 0);  // zeroed: the SDK's inline Vec3Cross confuses gcc's uninitialised-use check
    D3DXVec3Cross(&x, pUp, &z);
    D3DXVec3Normalize(&x, &x);
    D3DXVECTOR3 y(0, 0, 0);
    D3DXVec3Cross(&y, &z, &x);
    SetRows(pOut, x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -D3DXVec3Dot(&x, pEye),
            -D3DXVec3Dot(&y, pEye), -D3DXVec3Dot(&z, pEye), 1);
    return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT Aspect, FLOAT zn, FLOAT zf) {
    const float yScale = 1.0f / std::tan(fovy * 0.5f);
    const float xScale = yScale / Aspect;
    const float q = zf / (zf - zn);
    SetRows(pOut, xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return pOut;
}

// Maps the box [l, r] x [b, t] x [zn, zf] onto x, y in -1..1 and z in 0..1.
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, FLOAT l, FLOAT r, FLOAT b, FLOAT t, FLOAT zn,
                                              FLOAT zf) {
    SetRows(pOut, 2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, 1.0f / (zf - zn), 0, (l + r) / (l - r),
            (t + b) / (b - t), zn / (zn - zf), 1);
    return pOut;
}

// (x, y, z, 1) x M, then divided by the resulting w.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    const float x = pV->x, y = pV->y, z = pV->z;
    const float w = x * pM->_14 + y * pM->_24 + z * pM->_34 + pM->_44;
    const float rx = x * pM->_11 + y * pM->_21 + z * pM->_31 + pM->_41;
    const float ry = x * pM->_12 + y * pM->_22 + z * pM->_32 + pM->_42;
    const float rz = x * pM->_13 + y * pM->_23 + z * pM->_33 + pM->_43;
    pOut->x = rx / w;
    pOut->y = ry / w;
    pOut->z = rz / w;
    return pOut;
}

// (x, y, z, 0) x M: directions ignore the translation row.
D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    const float x = pV->x, y = pV->y, z = pV->z;
    pOut->x = x * pM->_11 + y * pM->_21 + z * pM->_31;
    pOut->y = x * pM->_12 + y * pM->_22 + z * pM->_32;
    pOut->z = x * pM->_13 + y * pM->_23 + z * pM->_33;
    return pOut;
}

// A zero vector stays zero instead of turning into not-a-numbers.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV) {
    const float len = D3DXVec3Length(pV);
    if (len == 0.0f) {
        pOut->x = pOut->y = pOut->z = 0.0f;
        return pOut;
    }
    pOut->x = pV->x / len;
    pOut->y = pV->y / len;
    pOut->z = pV->z / len;
    return pOut;
}

#ifndef _WIN32
D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    const float x = pV1->y * pV2->z - pV1->z * pV2->y;
    const float y = pV1->z * pV2->x - pV1->x * pV2->z;
    const float z = pV1->x * pV2->y - pV1->y * pV2->x;
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

FLOAT WINAPI D3DXVec3Length(const D3DXVECTOR3* pV) {
    return std::sqrt(pV->x * pV->x + pV->y * pV->y + pV->z * pV->z);
}
#endif
