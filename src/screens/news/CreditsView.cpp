/*
 * Reads the credit lines in Awake, then builds them one per frame in a routine begun by Start,
 * because each line's position depends on the laid-out height of the one before. When all are
 * placed, the routine sizes the content, moves it to its start position and sets `initialized_`.
 * Until then neither Update nor OnEnable moves anything. Update then scrolls towards the bottom
 * and calls Finish on reaching it.
 */
#include "screens/news/CreditsView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/util/Extensions.h"
#include "play/levels/DatasetFile.h"

CreditsDataset CreditsDataset::Load(const std::string& file) { return Datasets::Read<CreditsDataset>(file); }

void CreditsDataset::DescribeType(Reflect::TypeBuilder<CreditsDataset>& t) {
  t.FullName("CreditsDataset");
  t.Field("credits", &CreditsDataset::credits);
}

void CreditsView::Awake() {
  if (creditsFile.empty()) return;
  try {
    creditsDataset = CreditsDataset::Load(creditsFile);
  } catch (const DataError& e) {
    Log::Error("{0}", e.what());
    creditsDataset = CreditsDataset{};
  }
}

void CreditsView::Start() { StartRoutine(BuildSequence()); }

Routine CreditsView::BuildSequence() {
  RectTransform* content = scrollRect.IsAlive() ? scrollRect->content.Get() : nullptr;
  Text* original = contentTemplate.Get();
  if (!content || !original) {
    Log::Error("CreditsView {0} needs a scroll view with content and a line template", name());
    co_return;
  }
  // Positions run downwards as negative numbers. With a padding of 1080 and a spacing of 108 the
  // first line sits at -1188; if it is 40 high, the next one sits at -1188 - 40 - 108 = -1336.
  float y = -(spacing + padding);
  const std::vector<std::string>& credits = creditsDataset.credits;
  for (size_t i = 0; i < credits.size(); ++i) {
    // A copy, so replacing the tabs leaves the dataset as it was loaded.
    std::string line = credits[i];
    std::replace(line.begin(), line.end(), '\t', ' ');
    Text* text = Extensions::InstantiateChild<Text>(content->transform(), *original->gameObject(),
                                                    Vector3(0.0f, y, 0.0f), Quaternion::identity(), false);
    text->text = line;
    // The first and the last line keep the template's font limit; with one or two lines nothing is
    // overridden.
    if (i > 0 && i + 1 < credits.size()) text->resizeTextMaxSize = overrideFontSize;
    // Activated explicitly, so the template itself can stay hidden in the scene. An inactive line
    // would not be laid out for the height read below.
    text->gameObject()->SetActive(true);
    lines_.push_back(text);
    // Its height is known once the frame has laid it out.
    co_await WaitForEndOfFrame();
    const RectTransform* r = text->gameObject()->GetComponent<RectTransform>();
    y -= (r ? r->rect().height : 0.0f) + spacing;
  }
  y -= padding;
  content->SetSizeDelta(Vector2(content->sizeDelta().x, std::abs(y)));
  startPosition_ = y / 2.0f;
  Vector3 p = content->transform().localPosition();
  content->transform().SetLocalPosition(Vector3(p.x, startPosition_, p.z));
  initialized_ = true;
}

void CreditsView::OnEnable() {
  // The first enabling comes before the lines exist, and the routine sets the position itself.
  // Later ones rewind the credits, so a view that Finish switched off starts from the top again.
  if (!initialized_) return;
  if (RectTransform* content = scrollRect.IsAlive() ? scrollRect->content.Get() : nullptr) {
    Vector3 p = content->transform().localPosition();
    content->transform().SetLocalPosition(Vector3(p.x, startPosition_, p.z));
  }
}

void CreditsView::Update() {
  if (!autoScroll || !initialized_) return;
  ScrollRect* scroll = scrollRect.Get();
  if (!scroll) return;
  // The normalised position runs from 1 at the top to 0 at the bottom, so the rate is a share of
  // the whole length: 0.05 takes 20 seconds however many lines there are.
  const float position = scroll->verticalNormalizedPosition() - scrollRate * Time::deltaTime();
  scroll->SetVerticalNormalizedPosition(position);
  if (position <= 0.0f) Finish();
}

void CreditsView::Finish() {
  // Listeners are told before the object is switched off, so they still find it active.
  OnFinished.Invoke();
  if (disableOnFinish) gameObject()->SetActive(false);
}

void CreditsView::DescribeType(Reflect::TypeBuilder<CreditsView>& t) {
  t.Base<Component>();
  t.Field("contentTemplate", &CreditsView::contentTemplate);
  t.Field("scrollRect", &CreditsView::scrollRect);
  t.Field("creditsFile", &CreditsView::creditsFile);
  t.Field("padding", &CreditsView::padding);
  t.Field("spacing", &CreditsView::spacing);
  t.Field("overrideFontSize", &CreditsView::overrideFontSize);
  t.Field("autoScroll", &CreditsView::autoScroll);
  t.Field("scrollRate", &CreditsView::scrollRate);
  t.Field("disableOnFinish", &CreditsView::disableOnFinish);
  t.Field("OnFinished", &CreditsView::OnFinished);
  t.Method("Finish", &CreditsView::Finish);
}

REGISTER_TYPE(CreditsDataset)
REGISTER_TYPE(CreditsView)
