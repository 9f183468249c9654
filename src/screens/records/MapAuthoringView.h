#pragma once
// The story map's editing view as the authoring tools see it: whether a
// press paints water (else land), whether it edits cities instead, and the
// map's orthographic camera that the zoom keys scale. The screens'
// `MapViewModel` implements it.
class Camera;

class IMapAuthoringView {
 public:
  virtual ~IMapAuthoringView() = default;
  virtual void SetPaintWater(bool value) = 0;
  virtual void SetEditCity(bool value) = 0;
  // Null when the map has no camera.
  virtual Camera* AuthoringCamera() const = 0;
};
