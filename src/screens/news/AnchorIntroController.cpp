/*
 * Registers the card's image, title and description under their field names, so that a scene can
 * connect them; the component has no behaviour of its own.
 */
#include "screens/news/AnchorIntroController.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void AnchorIntroController::DescribeType(Reflect::TypeBuilder<AnchorIntroController>& t) {
  t.Base<Component>();
  t.Field("image", &AnchorIntroController::image);
  t.Field("title", &AnchorIntroController::title);
  t.Field("description", &AnchorIntroController::description);
}

REGISTER_TYPE(AnchorIntroController)
