/*
 * Checks the data that rendering is built from: material values and keywords, shader lookup and
 * parsing, renderer-owned material copies, mesh geometry and frustum culling. Nothing is drawn;
 * the tests set values and read them back, or look for an exception or a logged error. Material
 * tests run inside the engine fixture because they read its log and create objects, while mesh and
 * frustum tests stand alone. The shader source folder is shared state, so the test that changes it
 * puts the old one back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

namespace {

using MaterialTest = EngineTest;

TEST_F(MaterialTest, ValuesComeFromTheMaterialThenTheShadersDefaults) {
  Material m("Standard");
  EXPECT_EQ(m.color(), Color::white());  // the shader's default
  EXPECT_TRUE(m.HasProperty("_EmissionColor"));
  EXPECT_FALSE(m.HasProperty("_Unknown"));
  m.SetColor(Color::red());
  // Setting a name the shader does not declare is allowed and creates the property on this
  // material.
  m.SetFloat("_Unknown", 2.5f);
  EXPECT_EQ(m.color(), Color::red());
  EXPECT_TRUE(m.HasProperty("_Unknown"));
  // Read as an integer, the stored 2.5 loses its fraction and gives 2.
  EXPECT_EQ(m.GetInt("_Unknown"), 2);  // numbers read as either kind
  m.SetTextureOffset("_MainTex", {0.25f, 0.5f});
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1, 1));
  // Scale sits in x and y and offset in z and w of one vector, so setting the offset leaves the
  // scale at its default of 1.
  EXPECT_EQ(m.GetVector("_MainTex_ST"), Vector4(1, 1, 0.25f, 0.5f));
  Material copy(m);
  copy.SetColor(Color::blue());
  EXPECT_EQ(m.color(), Color::red());
}

TEST_F(MaterialTest, KeywordsAreASortedSet) {
  Material m("Standard");
  m.EnableKeyword("PHYSICS_STANDARD");
  m.EnableKeyword("PHYSICS_OVERFLOW");
  // Enabling twice keeps one entry, so the single disable below removes it for good. Disabling a
  // name that is not in the set does nothing.
  m.EnableKeyword("PHYSICS_STANDARD");
  m.SetKeyword("A_FIRST", true);
  m.DisableKeyword("PHYSICS_STANDARD");
  m.DisableKeyword("NOT_THERE");
  // The order comes from sorting: A_FIRST was set last and still stands first.
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"A_FIRST", "PHYSICS_OVERFLOW"}));
  EXPECT_TRUE(m.IsKeywordEnabled("A_FIRST"));
  EXPECT_FALSE(m.IsKeywordEnabled("PHYSICS_STANDARD"));
}

TEST_F(MaterialTest, UnknownShadersFallBackWithAnError) {
  EXPECT_EQ(Shader::Find("No/Such/Shader"), nullptr);
  EXPECT_EQ(Shader::Find("../../etc/passwd"), nullptr);
  // Find answers null for an unknown name, but a material always needs a shader, so its
  // constructor takes Standard and logs the missing name.
  Material m("No/Such/Shader");
  EXPECT_EQ(m.shader()->name(), "Standard");
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "No/Such/Shader"));
  // The second name is put together at run time, so equal ids show that the text counts and not
  // the address of a literal.
  EXPECT_EQ(Shader::PropertyToID("_Color"), Shader::PropertyToID(std::string("_Co") + "lor"));
}

TEST_F(MaterialTest, ShaderFilesSetTheirStateInTheirFirstComments) {
  // Settings are read up to the first line that is not a comment. The #ifdef ends them, so the
  // later additive line is ignored and alpha stays. What was read applies to both passes.
  ShaderDefinition d = ShaderLibrary::ParseProgram("Test/Water",
                                                   "// queue: 3000\n// blend: alpha\n// zwrite: off\n"
                                                   "// passes: 2\n#ifdef VERTEX\n#endif\n// blend: additive\n");
  EXPECT_EQ(d.renderQueue, 3000);
  ASSERT_EQ(d.passes.size(), 2u);
  EXPECT_EQ(d.passes[1].state.blend, BlendMode::Alpha);
  EXPECT_FALSE(d.passes[0].state.zWrite);
}

TEST_F(MaterialTest, ShaderFilesShareCodeThroughIncludesOfTheShaderFolder) {
  const std::filesystem::path saved = ShaderLibrary::sourceFolder();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "shader_includes_test";
  // Clears what an interrupted earlier run may have left behind.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "Lib");
  // The temporary stream closes at the end of the statement, so each file is complete on disk
  // before a shader is looked up.
  auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
  // Include paths start at the shader folder, not at the including file: this file lies in Lib and
  // still writes Lib/Inner.glslinc.
  write("Lib/Common.glslinc", "float Shared() { return 1.0; }\n#include \"Lib/Inner.glslinc\"\n");
  write("Lib/Inner.glslinc", "float Inner() { return 2.0; }\n");
  write("Uses.glsl", "// queue: 3000\nuniform float _A;\n  #include \"Lib/Common.glslinc\"\nvoid main() {}\n");
  write("Missing.glsl", "#include \"Lib/None.glslinc\"\n");
  write("Escapes.glsl", "#include \"../outside.glslinc\"\n");
  write("Loops.glsl", "#include \"Lib/Loop.glslinc\"\n");
  write("Lib/Loop.glslinc", "#include \"Lib/Loop.glslinc\"\n");
  ShaderLibrary::SetSourceFolder(dir);

  std::shared_ptr<Shader> uses = Shader::Find("Uses");
  ASSERT_NE(uses, nullptr);
  EXPECT_EQ(uses->renderQueue(), 3000);
  // Each include line, its indent included, is replaced on the spot by the file's text, and
  // includes inside that text are resolved too.
  EXPECT_EQ(uses->program(),
            "// queue: 3000\nuniform float _A;\nfloat Shared() { return 1.0; }\nfloat Inner() { return 2.0; }\n"
            "void main() {}\n");
  // Checked before the broken files below, which log errors of their own.
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  // One names a file that is not there, one leaves the shader folder, and one includes itself and
  // must end in an error instead of recursing without end. The error names the outer shader file.
  for (const char* bad : {"Missing", "Escapes", "Loops"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Shader::Find(bad), nullptr);
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, std::string(bad) + ".glsl"));
  }
  ShaderLibrary::SetSourceFolder(saved);
  std::filesystem::remove_all(dir);
}

TEST_F(MaterialTest, RenderersOwnTheirMaterialCopiesAndBlocks) {
  auto shared = std::make_shared<Material>("Standard");
  GameObject* g = GameObject::Create("A");
  g->AddComponent<MeshFilter>();
  auto* r = g->AddComponent<MeshRenderer>();
  r->SetSharedMaterials({shared, shared});
  // The first call copies slot 0's material and puts the copy in that slot; later calls return the
  // same copy. Slot 1 held the same shared material and keeps it.
  auto own = r->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(r->material(), own);
  own->SetColor(Color::green());
  EXPECT_EQ(shared->color(), Color::white());
  EXPECT_EQ(r->sharedMaterials()[1], shared);

  MaterialPropertyBlock block;
  block.SetFloat("_Glossiness", 0.9f);
  r->SetPropertyBlock(block, 1);
  MaterialPropertyBlock read;
  r->GetPropertyBlock(read, 1);
  EXPECT_FLOAT_EQ(read.GetFloat(Shader::PropertyToID("_Glossiness")), 0.9f);
  // Reading slot 0 replaces what the block held from slot 1, so the 0.9 must be gone and not
  // merged.
  r->GetPropertyBlock(read, 0);
  EXPECT_TRUE(read.isEmpty());
  EXPECT_TRUE(r->HasPropertyBlock());

  // A copy shares the materials but makes its own instance when asked.
  GameObject* copy = Instantiate(*g);
  auto* r2 = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(r2->sharedMaterial(), own);
  // Asking for the instance copies the material once more, so blue stays with the new renderer and
  // the first one keeps green.
  r2->material()->SetColor(Color::blue());
  EXPECT_EQ(own->color(), Color::green());
}

TEST(MeshTest, NormalsOfClockwiseTrianglesPointAtTheViewer) {
  Mesh m;
  // Seen from above (+Y), with X right and Z up the page, this runs clockwise.
  std::vector<Vector3> v{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
  m.SetVertices(v);
  // For 0, 1, 2 the edges from the first corner are (0, 0, 1) and (1, 0, 1), and their cross
  // product is (0, 1, 0): upwards. Reversing the index order would turn the normals down.
  m.SetTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
  m.RecalculateNormals();
  for (const Vector3& n : m.normals()) EXPECT_EQ(n, Vector3(0, 1, 0));
  EXPECT_EQ(m.bounds().min(), Vector3(0, 0, 0));
  EXPECT_EQ(m.bounds().max(), Vector3(1, 0, 1));
  Bounds big = m.bounds();
  // Extents are half sizes: the flat mesh has 0 in y, so adding 500 makes a size of 1000. Bounds
  // set by hand replace the computed ones.
  big.extents.y += 500.0f;
  m.SetBounds(big);
  EXPECT_EQ(m.bounds().size().y, 1000.0f);
}

TEST(MeshTest, IndicesAreChecked) {
  Mesh m;
  std::vector<Vector3> v(3);
  m.SetVertices(v);
  // Three vertices allow indices 0 to 2, so 3 is out of range; two indices do not make a whole
  // triangle.
  EXPECT_THROW(m.SetTriangles(std::vector<uint32_t>{0, 1, 3}), std::out_of_range);
  EXPECT_THROW(m.SetTriangles(std::vector<uint32_t>{0, 1}), std::invalid_argument);
  std::vector<Vector3> many(70000);
  EXPECT_THROW(m.SetVertices(many), std::invalid_argument);
  // 16-bit indices reach at most 65536 vertices. The format has to be widened before 70000 are
  // set, and cannot be narrowed again while the mesh holds them.
  m.SetIndexFormat(IndexFormat::UInt32);
  m.SetVertices(many);
  m.SetTriangles(std::vector<uint32_t>{0, 69998, 69999});
  EXPECT_EQ(m.GetTriangles(0).back(), 69999u);
  EXPECT_THROW(m.SetIndexFormat(IndexFormat::UInt16), std::invalid_argument);
}

TEST(MeshTest, QuadsBecomeTwoTriangles) {
  Mesh m;
  std::vector<Vector3> v(4);
  m.SetVertices(v);
  m.SetIndices(std::vector<uint32_t>{0, 1, 2, 3}, MeshTopology::Quads);
  // Both triangles share the diagonal from 0 to 2 and keep the quad's winding, so they face the
  // same way.
  EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
}

TEST(FrustumTest, BoxesOutsideAnyPlaneAreCulled) {
  // The projection looks along -Z; flipping z turns it to look along +Z, so boxes with positive z
  // lie in front.
  Matrix4x4 vp = Matrix4x4::Perspective(60, 1, 1, 100) * Matrix4x4::Scale({1, 1, -1});
  Frustum f = Frustum::FromMatrix(vp);
  EXPECT_TRUE(f.Intersects(Bounds({0, 0, 10}, {1, 1, 1})));
  EXPECT_TRUE(f.Intersects(Bounds({0, 0, 0.5f}, {2, 2, 2})));  // straddles the near plane
  EXPECT_FALSE(f.Intersects(Bounds({0, 0, -5}, {1, 1, 1})));
  EXPECT_FALSE(f.Intersects(Bounds({0, 0, 200}, {1, 1, 1})));
  // At depth 10 a 60 degree view reaches about 10 × tan 30° = 5.8 to each side, far short of 50.
  EXPECT_FALSE(f.Intersects(Bounds({50, 0, 10}, {1, 1, 1})));
}

}  // namespace
