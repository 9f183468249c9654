/*
 * Plays the tween forward at start if the subclass's Alert() says so; without an alert or a tween
 * nothing happens.
 */
#include "screens/tutorial/AlertSelectableView.h"

#include "toolkit/tween/TweenBase.h"

void AlertSelectableView::Start() {
  if (!Alert()) return;
  if (TweenBase* t = tween.Get()) t->Play(true, TweenBase::Direction::Forward);
}

void AlertSelectableView::DescribeType(Reflect::TypeBuilder<AlertSelectableView>& t) {
  t.Base<Component>();
  t.Field("tween", &AlertSelectableView::tween);
}

REGISTER_TYPE(AlertSelectableView)
