#pragma once
// A real effect service whose every effect is a plain template marked with
// its type, so that a test can count what its subjects asked for.
#include <set>
#include <string>
#include <vector>

#include "disasters/records/ElectricDischarge.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/Projector.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/AutoDestruct.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/OneOffSoundEffect.h"
#include "toolkit/effects/OverlayProjector.h"
#include "toolkit/effects/ScalableSystem.h"
#include "toolkit/effects/WorldspacePopup.h"

// Which effect an instance of the service is.
struct EffectMark : Component {
  EffectType type = EffectType::None;
};

// The spreading discharge, as the disasters will make it.
struct FakeDischarge : ScalableSystem, ElectricDischarge {};

class EffectRecorder {
 public:
  // The effects buildings and disasters ask for.
  static constexpr EffectType kCommon[] = {
      EffectType::Smoke,  EffectType::OneOffSoundEffect, EffectType::SmokePuff,  EffectType::DisperseElectricity,
      EffectType::Fizzle, EffectType::LeafBurst,         EffectType::PopupImage, EffectType::Crumble,
      EffectType::Decal};

  explicit EffectRecorder(GameObject& host) : service(host.AddComponent<EffectManager>()) {
    for (EffectType type : kCommon) Template(type);
    service->scrapeClips.emplace_back(AudioClip::Create("scrape", 10, 1, 44100));
    service->impactClips.emplace_back(AudioClip::Create("impact", 10, 1, 44100));
  }

  // The plain template of an effect: the component its requesters take, inactive.
  GameObject& Template(EffectType type) {
    GameObject& t = Templates::CreateEmpty("EffectRecorder/" + Reflect::EnumName(type));
    templates.insert(&t);
    t.SetActive(false);
    t.AddComponent<EffectMark>()->type = type;
    switch (type) {
      case EffectType::Smoke: t.AddComponent<ParticleSystem>(); break;
      case EffectType::SmokePuff:
      case EffectType::LeafBurst:
        t.AddComponent<ParticleSystem>()->emission.bursts.push_back({});
        t.AddComponent<AutoDestructParticleEffect>()->cleanup = EffectCleanupType::Pool;
        break;
      case EffectType::OneOffSoundEffect: {
        auto* source = t.AddComponent<AudioSource>();
        source->playOnAwake = false;
        t.AddComponent<OneOffSoundEffect>()->audioSource = source;
        break;
      }
      case EffectType::DisperseElectricity: t.AddComponent<FakeDischarge>(); break;
      case EffectType::PopupImage: t.AddComponent<WorldspacePopup>()->cleanup = EffectCleanupType::None; break;
      case EffectType::Crumble:
        t.AddComponent<ParticleSystem>();
        t.AddComponent<LinkParticleEmitterToObject>();
        break;
      case EffectType::Decal:
        t.AddComponent<Projector>();
        t.AddComponent<OverlayProjector>();
        break;
      default: break;
    }
    service->effectTemplates.TryAdd(type, &t);
    return t;
  }

  // The instances of an effect the service has handed out and that still stand.
  std::vector<GameObject*> Requested(EffectType type) const {
    std::vector<GameObject*> out;
    for (EffectMark* m : FindObjectsOfType<EffectMark>(true))
      if (m->type == type && !templates.contains(m->gameObject()) && !m->gameObject()->isDestroyRequested())
        out.push_back(m->gameObject());
    return out;
  }
  size_t Count(EffectType type) const { return Requested(type).size(); }
  // The one-off sounds played, as their players' sources stand.
  std::vector<const AudioSource*> Sounds() const {
    std::vector<const AudioSource*> out;
    for (GameObject* g : Requested(EffectType::OneOffSoundEffect))
      if (const auto* s = g->GetComponent<OneOffSoundEffect>(); s && s->hasPlayBeenCalled)
        out.push_back(s->audioSource.Get());
    return out;
  }

  EffectManager* service;
  std::set<const GameObject*> templates;
};
