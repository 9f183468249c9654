#pragma once
// The city's ambient sound: a fire crackle whose volume follows the number
// of burning tiles (and fades out after the last fire), and city, nature and
// construction loops whose volumes follow the tile statistics. Both counts
// arrive through the scene's bindings, into `fireCount` and
// `tileStatistics`.
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/util/Range.h"
#include "world/terrain/ObservableTileStatistics.h"

class AudioSource;

namespace City {

class WorldBehaviour;

class EnvironmentalSoundManager : public BindableBehaviour {
 public:
  Handle<WorldBehaviour> world;  // the tile-map size; found in the scene when not set
  Handle<AudioSource> fireAudioSource;
  Handle<AudioSource> cityAudioSource;
  Handle<AudioSource> natureAudioSource;
  Handle<AudioSource> constructionAudioSource;
  Range startTimeRandomRange;
  int maxVolumeAtCount = 32;
  Range fireVolumeRange{0.33f, 1.0f};
  bool ambientCityNoise = true;
  RangeCurve cityVolumeRange;
  RangeCurve natureVolumeRange;
  RangeCurve constructionVolumeRange;
  float constructionVolumeModifier = 0.25f;
  float fadeTime = 2.5f;
  Int fireCount{0};
  ObservableTileStatistics tileStatistics{TileStatistics{}};

  void OnFireCountChanged(int value);
  void OnTileStatisticsChanged(const TileStatistics& value);

  static void DescribeType(Reflect::TypeBuilder<EnvironmentalSoundManager>& t);

 protected:
  void Update() override;

 private:
  int TileMapSize() const;
};

}  // namespace City
