#pragma once
// A label: text in a font (DejaVu Sans unless another is named) laid out in
// the element's rectangle, drawn from the font's glyph atlas. Its colour
// colours the text outside colour tags; tagged runs keep their own colour
// and take the label's opacity. It reports its preferred size to layouts.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextLayout.h"
#include "engine/reflect/ReflectExtern.h"

class Font;

class Text : public Graphic, public ILayoutElement {
 public:
  REFLECT_NESTED_ENUM(FontStyle, int, Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3)

  std::string text;
  std::string font = "DejaVuSans";
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 14;
  float lineSpacing = 1.0f;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  // The font in use, or null (with the error logged once) when it is missing.
  Font* LoadedFont() const;
  // The layout for the current text and rectangle (cached).
  const TextLayoutResult& Layout() const;
  TextSettings Settings() const;

  std::shared_ptr<Texture> mainTexture() const override;
  TextureMode2D textureMode() const override { return TextureMode2D::AlphaMask; }

  float GetMinSize(int) const override { return 0.0f; }
  float GetPreferredSize(int axis) const override;
  float GetFlexibleSize(int) const override { return -1.0f; }

  static void DescribeType(Reflect::TypeBuilder<Text>& t);

 protected:
  void PopulateMesh(UiMesh& mesh) override;

 private:
  std::string FontFileName() const;
  // Pixels per unit the glyphs are rasterised at.
  float RasterScale() const;

  struct Cache {
    std::string text;
    TextSettings settings;
    bool valid = false;
    TextLayoutResult result;
  };
  mutable Cache cache_;
  struct Preferred {
    std::string text;
    TextSettings settings;
    bool valid = false;
    float width = 0.0f, height = 0.0f;
  };
  mutable Preferred preferred_;
  mutable std::shared_ptr<Font> font_;
  mutable std::string fontLoaded_;
  mutable bool fontFailed_ = false;
};

REFLECT_EXTERN(Text)
