/*
 * Turns two observed values into volumes for optional audio sources. A change of the fire count
 * sets the crackle's volume and starts it if needed; a change of the tile statistics starts the
 * city, nature and construction sources and sets their volumes from the share of the map in use.
 * Neither handler stops a source: Update does that for the fire alone, fading it out while
 * fireCount is zero.
 */
#include "world/props/EnvironmentalSoundManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

namespace {
// Plays from a random point between 10 % and 90 % of the clip, unless it
// already plays.
void PlayLoop(AudioSource* source) {
  if (!source || source->isPlaying()) return;
  if (const auto& clip = source->clip()) source->SetTime(clip->length() * Random::Range(0.1f, 0.9f));
  source->Play();
}
}  // namespace

// A result of 0 means no world was found; OnTileStatisticsChanged then gets an area of 0 and falls
// back to ratio 0 instead of dividing by it.
int EnvironmentalSoundManager::TileMapSize() const {
  const WorldBehaviour* w = world.Get();
  if (!w) w = DependencyLocator::Locate<WorldBehaviour>().Get();
  return w ? w->tileMapSize() : 0;
}

void EnvironmentalSoundManager::OnFireCountChanged(int value) {
  AudioSource* fire = fireAudioSource.Get();
  if (!fire) return;
  // With the default limit of 32, a count of 8 gives 0.25 and 40 clamps to 1. A limit of zero or
  // less skips the division and gives 1.
  const float ratio =
      maxVolumeAtCount > 0 ? Mathf::Clamp01(static_cast<float>(value) / static_cast<float>(maxVolumeAtCount)) : 1.0f;
  fire->SetVolume(fireVolumeRange.Lerp(ratio));
  const auto& clip = fire->clip();
  // A count of zero does not stop the source here: its volume is set to the range's value for
  // ratio 0, and Update fades on from there.
  if (value > 0 && !fire->isPlaying()) {
    fire->SetTime(startTimeRandomRange.Random());
    fire->Play();
  } else if (clip && fire->time() > clip->length() * 0.9f) {
    // Past 90 percent of the clip, a count change moves playback back into the start range before
    // the clip's end is reached.
    fire->SetTime(startTimeRandomRange.Random());
  }
}

void EnvironmentalSoundManager::OnTileStatisticsChanged(const TileStatistics& value) {
  if (!ambientCityNoise) return;
  const float t = static_cast<float>(TileMapSize());
  // About a third of a square map counts as full: size 100 gives 3300 tiles, so 1650 completed
  // ones give ratio 0.5.
  const float area = t * t * 0.33f;
  const float r = area > 0.0f ? Mathf::Clamp01(static_cast<float>(value.buildingCompletedTiles) / area) : 0.0f;
  AudioSource* city = cityAudioSource.Get();
  AudioSource* nature = natureAudioSource.Get();
  PlayLoop(city);
  PlayLoop(nature);
  if (city) city->SetVolume(cityVolumeRange.Lerp(r));
  if (nature) nature->SetVolume(natureVolumeRange.Lerp(r));
  // The modifier lowers the number of tiles needed for full ratio: at 0.25, an area of 3300
  // becomes 825 tiles under construction.
  const float constructionArea = area * constructionVolumeModifier;
  const float rc = constructionArea > 0.0f
                       ? Mathf::Clamp01(static_cast<float>(value.buildingUnderConstructionTiles) / constructionArea)
                       : 0.0f;
  if (AudioSource* c = constructionAudioSource.Get()) {
    PlayLoop(c);
    c->SetVolume(constructionVolumeRange.Lerp(rc));
  }
}

void EnvironmentalSoundManager::Update() {
  AudioSource* fire = fireAudioSource.Get();
  if (!fire || fireCount.Value() != 0 || !fire->isPlaying()) return;
  // The volume falls by 1 / fadeTime per second, so with 2.5 a fade from 1.0 takes 2.5 seconds and
  // one from 0.33 about 0.8.
  if (fire->volume() > 0.0f) fire->SetVolume(fire->volume() - Time::deltaTime() / fadeTime);
  if (fire->volume() <= 0.0f) fire->Stop();
}

void EnvironmentalSoundManager::DescribeType(Reflect::TypeBuilder<EnvironmentalSoundManager>& t) {
  t.Base<BindableBehaviour>();
  t.FullName("City.EnvironmentalSoundManager");
  t.Field("world", &EnvironmentalSoundManager::world);
  t.Field("fireAudioSource", &EnvironmentalSoundManager::fireAudioSource);
  t.Field("cityAudioSource", &EnvironmentalSoundManager::cityAudioSource);
  t.Field("natureAudioSource", &EnvironmentalSoundManager::natureAudioSource);
  t.Field("constructionAudioSource", &EnvironmentalSoundManager::constructionAudioSource);
  t.Field("startTimeRandomRange", &EnvironmentalSoundManager::startTimeRandomRange);
  t.Field("maxVolumeAtCount", &EnvironmentalSoundManager::maxVolumeAtCount);
  t.Field("fireVolumeRange", &EnvironmentalSoundManager::fireVolumeRange);
  t.Field("ambientCityNoise", &EnvironmentalSoundManager::ambientCityNoise);
  t.Field("cityVolumeRange", &EnvironmentalSoundManager::cityVolumeRange);
  t.Field("natureVolumeRange", &EnvironmentalSoundManager::natureVolumeRange);
  t.Field("constructionVolumeRange", &EnvironmentalSoundManager::constructionVolumeRange);
  t.Field("constructionVolumeModifier", &EnvironmentalSoundManager::constructionVolumeModifier);
  t.Field("fadeTime", &EnvironmentalSoundManager::fadeTime);
  t.Field("fireCount", &EnvironmentalSoundManager::fireCount);
  t.Field("tileStatistics", &EnvironmentalSoundManager::tileStatistics);
  // Handlers of the bindable convention are described as non-public.
  t.Method("OnFireCountChanged", &EnvironmentalSoundManager::OnFireCountChanged, Reflect::Access::Private);
  t.Method("OnTileStatisticsChanged", &EnvironmentalSoundManager::OnTileStatisticsChanged, Reflect::Access::Private);
}

}  // namespace City

REGISTER_TYPE(City::EnvironmentalSoundManager)
