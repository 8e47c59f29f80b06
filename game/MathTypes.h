// The game's vector and matrix types: the D3DX layouts, row vectors, left-handed, y up.
#pragma once

#include <d3dx9.h>

typedef D3DXVECTOR3 Vector3;  // world units
typedef D3DXVECTOR2 Vector2;
typedef D3DXMATRIX Matrix4;   // row-major, points transform as p x M

// Single-precision angle constants used throughout the game.
const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;
const float kTwoPi = 6.2831855f;
