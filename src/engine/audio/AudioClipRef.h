#pragma once
// A field that refers to a sound, written in authored data as its data name
// ("sounds/impact1.wav"; "" for none). A name that cannot be read is refused
// with the place of the field.
#include "engine/audio/AudioClip.h"
#include "engine/ui/AssetRef.h"

template <>
struct AssetTraits<AudioClip> {
  static constexpr const char* kName = "AudioClipRef";
  static std::shared_ptr<AudioClip> Find(std::string_view n) { return AudioClip::Load(n); }
  static std::string NameOf(const AudioClip& c) { return c.name(); }
};

using AudioClipRef = AssetRef<AudioClip>;
