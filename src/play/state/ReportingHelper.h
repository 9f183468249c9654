#pragma once
// Saves the statistics counters whenever the active scene changes and when
// the application quits, so that what a level counted reaches the save
// store. One instance, kept across scene loads.
#include "engine/core/Event.h"
#include "foundation/events/SingletonBehaviour.h"

class Scene;

class ReportingHelper : public SingletonBehaviour<ReportingHelper> {
 public:
  static Handle<ReportingHelper> Instance() { return This(); }
  static void DescribeType(Reflect::TypeBuilder<ReportingHelper>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnActiveSceneChanged(Scene* previous, Scene* next);
  void OnQuitting();

  EventToken sceneToken_ = 0, quitToken_ = 0;
};
