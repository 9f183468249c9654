#pragma once
// The anchor's introduction card: what it shows, for the tutorials to fill.
#include "engine/core/Component.h"

class Image;
class Text;
namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class AnchorIntroController : public Component {
 public:
  Handle<Image> image;
  Handle<Text> title;
  Handle<Text> description;

  static void DescribeType(Reflect::TypeBuilder<AnchorIntroController>& t);
};
