/*
 * Shows the authored text for the current disaster kind, looked up in a dictionary that Awake
 * builds.
 */
#include "screens/hud/SelectedDisasterLabelView.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Text.h"

// Find in OnDisasterTypeChanged searches what is built here.
void SelectedDisasterLabelView::Awake() { content.Build("SelectedDisasterLabelView.content on " + name()); }

// A kind without an entry clears the label, so the name of the previous kind does not stay on
// screen. Without a label there is nothing to do.
void SelectedDisasterLabelView::OnDisasterTypeChanged(DisasterType value) {
  if (!label) return;
  const std::string* text = content.Find(value);
  label->text = text ? *text : std::string();
}

void SelectedDisasterLabelView::OnValidate() {
  BindableSerializedBehaviour::OnValidate();
  if (!label) Log::Error("{0}: SelectedDisasterLabelView.label is missing", DataPlace(*this));
}

void SelectedDisasterLabelView::DescribeType(Reflect::TypeBuilder<SelectedDisasterLabelView>& t) {
  t.Base<BindableSerializedBehaviour>();
  t.Field("label", &SelectedDisasterLabelView::label);
  t.Field("content", &SelectedDisasterLabelView::content);
  t.Field("disasterType", &SelectedDisasterLabelView::disasterType);
  t.Method("OnDisasterTypeChanged", &SelectedDisasterLabelView::OnDisasterTypeChanged, Reflect::Access::Private);
}

REGISTER_TYPE(SelectedDisasterLabelView)
