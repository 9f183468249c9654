#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector4.h"

// 4x4 matrix acting on column vectors (M * v), stored column-major so it can
// be handed to OpenGL as is.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 zero() {
    Matrix4x4 r;
    for (float& v : r.m) v = 0.0f;
    return r;
  }
  static Matrix4x4 Translate(const Vector3& t);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& s);
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  // Left-handed view looking along +Z of the eye's rotation.
  static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
  // Projection to OpenGL clip space (z in -1..1); the view looks along -Z of
  // view space, so views built by the camera flip Z first.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(const Vector4& v) const;
  bool operator==(const Matrix4x4& o) const;

  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  Vector4 GetColumn(int i) const { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]}; }
  Vector4 GetRow(int i) const { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }
  void SetColumn(int i, const Vector4& v) {
    m[i * 4] = v.x;
    m[i * 4 + 1] = v.y;
    m[i * 4 + 2] = v.z;
    m[i * 4 + 3] = v.w;
  }
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // Full projective transform of a point (divides by w).
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine transform of a point (ignores the projective row).
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  Vector3 MultiplyVector(const Vector3& v) const;
};
