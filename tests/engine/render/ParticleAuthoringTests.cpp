// A particle system's look written as data: colours, curves over life,
// bursts and the renderer's blend and texture read as authored; a field
// that is not there or a value a system cannot run with names its place.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/data/Json.h"
#include "engine/data/SceneFile.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiAssets.h"
#include "support/EngineFixture.h"

namespace {

// Builds one-object scenes from JSON text held in the tests, so no scene file is needed on disk.
class ParticleAuthoring : public EngineTest {
 protected:
  void TearDown() override {
    // Registered textures are shared between tests; clearing them keeps one test's picture from
    // being found by the next.
    UiAssets::Clear();
    EngineTest::TearDown();
  }
  static void Load(const std::string& name, const std::string& components) {
    // Takes the component objects separated by commas but without the surrounding brackets, which
    // are added here. The object is always called Effect, the name the tests look for.
    const std::string text = R"({"objects": [{"name": "Effect", "components": [)" + components + "]}]}";
    // The text and name are captured by value because the builder is stored and run later, by
    // LoadScene. Parsing happens there too, so its errors come out of that call. The name with
    // .json added is what error messages show as the file.
    SceneManager::RegisterScene(
        name, [text, name](Scene& s) { SceneFile::BuildScene(Json::parse(text), s, name + ".json"); });
    SceneManager::LoadScene(name);
  }
  // The error of loading a system with these fields, or "" when it loads.
  static std::string Refusal(const std::string& name, const std::string& fields) {
    try {
      Load(name, R"({"type": "ParticleSystem", "fields": )" + fields + "}");
    } catch (const std::exception& e) {
      // The message is copied into the returned string, since the exception is gone once the
      // handler ends.
      return e.what();
    }
    return "";
  }
};

TEST_F(ParticleAuthoring, ALookIsReadWithItsColoursCurvesAndRenderer) {
  auto puff = std::make_shared<Texture2D>(4, 4);
  puff->SetName("Test/Puff");
  // Must come before Load: the renderer names its texture, and the name is looked up while the
  // scene loads.
  UiAssets::RegisterTexture(puff);
  Load("Look", R"(
    {"type": "ParticleSystem", "fields": {
       "main": {"startColor": {"mode": "TwoColors", "colorMin": [1, 0, 0, 1], "color": [0, 0, 1, 0.5]},
                "startSize": {"mode": "TwoConstants", "minScalar": 1, "scalar": 2}, "maxParticles": 50},
       "emission": {"rateOverTime": {"scalar": 0}, "bursts": [{"time": 0, "count": 7}]},
       "colorOverLifetime": {"enabled": true, "color": {"mode": "Gradient", "gradient": {
          "colorKeys": [{"color": [1, 1, 1, 1], "time": 0}, {"color": [0, 0, 0, 1], "time": 1}],
          "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}}},
       "sizeOverLifetime": {"enabled": true, "size": {"mode": "Curve", "scalar": 2, "curve": {"keys": [
          {"time": 0, "value": 0.5, "inTangent": 0, "outTangent": 0},
          {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}},
       "trails": {"enabled": true, "lifetime": 0.5}}},
    {"type": "ParticleSystemRenderer", "fields": {"blendMode": "Additive", "sortMode": "None",
       "texture": "Test/Puff", "renderMode": "Stretch", "sortingOrder": 2}})");
  GameObject* effect = GameObject::Find("Effect");
  ASSERT_NE(effect, nullptr);
  auto* p = effect->GetComponent<ParticleSystem>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->main.startColor.mode, ParticleSystemGradientMode::TwoColors);
  // The second argument picks between the two colours: 0 gives colorMin and 1 gives color. The
  // first, the time, plays no part in this mode.
  EXPECT_EQ(p->main.startColor.Evaluate(0.0f, 0.0f), Color(1, 0, 0, 1));
  EXPECT_EQ(p->main.startColor.Evaluate(0.0f, 1.0f), Color(0, 0, 1, 0.5f));
  EXPECT_EQ(p->main.maxParticles, 50);
  EXPECT_NEAR(p->colorOverLifetime.color.Evaluate(1.0f).a, 0.0f, 1e-5f);
  // The curve's value is multiplied by its scalar of 2: 0.5 × 2 = 1 at birth and 1 × 2 = 2 at the
  // end of life.
  EXPECT_NEAR(p->sizeOverLifetime.size.Evaluate(0.0f), 1.0f, 1e-5f);
  EXPECT_NEAR(p->sizeOverLifetime.size.Evaluate(1.0f), 2.0f, 1e-5f);
  EXPECT_TRUE(p->trails.enabled);
  Frame();
  // The rate over time is 0, so the seven come from the burst at time 0 alone, well under the
  // limit of 50.
  EXPECT_EQ(p->particleCount(), 7);
  for (const Particle& particle : p->particles()) {
    // Each start size is drawn between the two constants, so just the range can be checked.
    EXPECT_GE(particle.startSize, 1.0f);
    EXPECT_LE(particle.startSize, 2.0f);
  }

  auto* r = effect->GetComponent<ParticleSystemRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->renderMode, ParticleSystemRenderMode::Stretch);
  EXPECT_EQ(r->sortMode, ParticleSystemSortMode::None);
  EXPECT_EQ(r->sortingOrder, 2);
  const auto look = r->DrawMaterial();
  // The renderer was given no material, so this one is made from the blend mode and texture it was
  // authored with.
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->shader()->name(), "Particles/Additive");
  EXPECT_EQ(look->mainTexture(), puff);
  // The look is kept until its blend or texture changes.
  EXPECT_EQ(r->DrawMaterial(), look);
  // A plain field is set, with nothing called to announce it: the next DrawMaterial has to notice
  // the change and return a material with the other shader.
  r->blendMode = ParticleSystemBlendMode::Alpha;
  EXPECT_EQ(r->DrawMaterial()->shader()->name(), "Particles/Standard Unlit");
}

TEST_F(ParticleAuthoring, ARendererWithoutMaterialOrTextureDrawsSoftDiscs) {
  Load("Plain", R"({"type": "ParticleSystem"}, {"type": "ParticleSystemRenderer"})");
  auto* r = GameObject::Find("Effect")->GetComponent<ParticleSystemRenderer>();
  const auto look = r->DrawMaterial();
  ASSERT_NE(look, nullptr);
  // The material hands out its texture by a base type, and reading pixels needs the Texture2D
  // behind it.
  auto disc = std::dynamic_pointer_cast<Texture2D>(look->mainTexture());
  ASSERT_NE(disc, nullptr);
  // The built-in picture is nearly opaque in the middle and clear in the corner, so a particle
  // does not show as a hard square.
  EXPECT_GT(disc->GetPixel(disc->width() / 2, disc->height() / 2).a, 0.9f);
  EXPECT_LT(disc->GetPixel(0, 0).a, 0.05f);
}

TEST_F(ParticleAuthoring, AnUnknownFieldOrABadValueNamesTheFileAndTheField) {
  // Each case has a scene name, the faulty fields and the word the error must contain. BadMode and
  // KeysOutOfOrder do not set enabled, so values are checked without the module being switched on
  // in the data. In the last case the key times run backwards, from 0.8 to 0.2.
  const struct {
    const char* name;
    const char* fields;
    const char* place;
  } cases[] = {
      {"Unknown", R"({"main": {"startColour": {"color": [1, 0, 0, 1]}}})", "startColour"},
      {"NegativeMax", R"({"main": {"maxParticles": -1}})", "maxParticles"},
      {"NegativeBurst", R"({"emission": {"bursts": [{"count": -3}]}})", "count"},
      {"BadMode", R"({"colorOverLifetime": {"color": {"mode": "Rainbow"}}})", "mode"},
      {"NegativeSpeed", R"({"main": {"simulationSpeed": -2}})", "simulationSpeed"},
      {"KeysOutOfOrder",
       R"({"colorOverLifetime": {"color": {"mode": "Gradient", "gradient": {"alphaKeys": [
          {"alpha": 1, "time": 0.8}, {"alpha": 0, "time": 0.2}]}}}})",
       "alphaKeys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = Refusal(c.name, c.fields);
    // Had the scene loaded, the error would be empty and both searches would fail, so a value
    // wrongly accepted is caught here as well.
    EXPECT_NE(error.find(std::string(c.name) + ".json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.place), std::string::npos) << error;
  }
  try {
    Load("MissingTexture", R"({"type": "ParticleSystem"},
                              {"type": "ParticleSystemRenderer", "fields": {"texture": "No/Such/Picture"}})");
    // FAIL records the failure and returns from the test without throwing, so the handler below
    // sees just the errors that loading raises.
    FAIL() << "loaded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("texture"), std::string::npos) << e.what();
  }
}

}  // namespace
