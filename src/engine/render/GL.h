#pragma once
// Immediate-mode drawing in the style of old OpenGL, for overlays drawn
// after a camera has rendered (CameraRenderCallbacks::OnPostRender) and for
// drawing into render textures: set a material pass (Material::SetPass),
// Begin a primitive, give vertices (with the current colour and texture
// coordinate), End. Vertices go through the modelview and projection
// matrices; inside a camera's post-render they are that camera's.
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace GL {

enum Mode { LINES = 1, LINE_STRIP = 2, TRIANGLES = 4, TRIANGLE_STRIP = 5, QUADS = 7 };

void PushMatrix();
void PopMatrix();
void LoadIdentity();
// Projection of 0..1 in x and y; modelview identity.
void LoadOrtho();
// Projection of 0..width and 0..height pixels of the active target.
void LoadPixelMatrix();
void LoadPixelMatrix(float left, float right, float bottom, float top);
void LoadProjectionMatrix(const Matrix4x4& projection);
void MultMatrix(const Matrix4x4& m);
Matrix4x4 modelview();
void SetModelview(const Matrix4x4& m);
// OpenGL needs no adjustment: the matrix itself.
Matrix4x4 GetGPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture);

void Begin(Mode mode);
void Color(const ::Color& c);
void TexCoord(const Vector3& uv);
void TexCoord2(float u, float v);
void Vertex(const Vector3& v);
void Vertex3(float x, float y, float z);
void End();

void Clear(bool clearDepth, bool clearColor, const ::Color& backgroundColor, float depth = 1.0f);
bool invertCulling();
void SetInvertCulling(bool value);
void Flush();

}  // namespace GL
