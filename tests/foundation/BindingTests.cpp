/*
 * Tests two ways of tying observable values to code. In the first, a view's reflected fields are
 * matched by name to its handlers when it is enabled and released when it is disabled; the small
 * view classes each set up one case of that matching. In the second, Binding objects built by Link
 * carry values between fields of Model components, singly or in a Binder's ordered list. Each
 * class describes itself in DescribeType, and the binding finds fields and methods by the names
 * given there. Failures show up as log entries, false results or exceptions, and the listener
 * counts tell what is still bound.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "foundation/binding/BindableEventAdapters.h"
#include "foundation/binding/Binder.h"
#include "foundation/binding/converters/BoolConverters.h"
#include "foundation/binding/converters/NumberConverters.h"
#include "support/EngineFixture.h"

// Convention binding ------------------------------------------------------

class PauseView : public BindableBehaviour {
 public:
  Bool isPaused{true};
  Int count{4};
  // Has no handler at all, which is allowed: enabling the view leaves it without a listener.
  Int unhandled{0};
  Bool visible{false};  // its handler is public: not bound
  // Records the handler calls in order, so the tests can check sequence as well as number.
  std::vector<std::string> heard;

  void OnVisibleChanged(bool) { heard.push_back("visible"); }

  static void DescribeType(Reflect::TypeBuilder<PauseView>& t) {
    t.Base<BindableBehaviour>();
    t.Field("isPaused", &PauseView::isPaused);
    t.Field("count", &PauseView::count);
    t.Field("unhandled", &PauseView::unhandled);
    t.Field("visible", &PauseView::visible);
    // Matching goes by the name registered here. This one starts with a small letter, the next
    // with a capital, and both forms are found.
    t.Method("onIsPausedChanged", &PauseView::OnIsPausedChanged, Reflect::Access::Private);
    t.Method("OnCountChanged", &PauseView::OnCountChanged, Reflect::Access::Protected);
    t.Method("OnVisibleChanged", &PauseView::OnVisibleChanged);
  }

 protected:
  void OnCountChanged(int v) { heard.push_back("count " + std::to_string(v)); }

 private:
  void OnIsPausedChanged(bool v) { heard.push_back(v ? "paused" : "running"); }
};
REGISTER_TYPE(PauseView)

class BaseView : public BindableBehaviour {
 public:
  Int shared{1};
  Int hidden{2};
  std::vector<std::string> heard;

  static void DescribeType(Reflect::TypeBuilder<BaseView>& t) {
    t.Base<BindableBehaviour>();
    t.Field("shared", &BaseView::shared);
    t.Field("hidden", &BaseView::hidden);
    // Protected, so it is also bound when the object is a DerivedView.
    t.Method("OnSharedChanged", &BaseView::OnSharedChanged, Reflect::Access::Protected);
    // Private to this class, so a derived view's enabling passes it over and the field stays
    // without a listener.
    t.Method("OnHiddenChanged", &BaseView::OnHiddenChanged, Reflect::Access::Private);
  }

 protected:
  void OnSharedChanged(int) { heard.push_back("shared"); }

 private:
  void OnHiddenChanged(int) { heard.push_back("hidden"); }
};
REGISTER_TYPE(BaseView)

class DerivedView : public BaseView {
 public:
  Float own{0.5f};

  static void DescribeType(Reflect::TypeBuilder<DerivedView>& t) {
    // Naming BaseView here lets the binding go on from this class's fields to the inherited ones.
    t.Base<BaseView>();
    t.Field("own", &DerivedView::own);
    t.Method("OnOwnChanged", &DerivedView::OnOwnChanged, Reflect::Access::Private);
  }

 private:
  void OnOwnChanged(float) { heard.push_back("own"); }
};
REGISTER_TYPE(DerivedView)

// Its second handler takes the wrong type.
class MistypedView : public BindableBehaviour {
 public:
  Int first{1};
  Int second{2};
  Int third{3};

  static void DescribeType(Reflect::TypeBuilder<MistypedView>& t) {
    t.Base<BindableBehaviour>();
    t.Field("first", &MistypedView::first);
    t.Field("second", &MistypedView::second);
    t.Field("third", &MistypedView::third);
    t.Method("OnFirstChanged", &MistypedView::OnFirstChanged, Reflect::Access::Private);
    t.Method("OnSecondChanged", &MistypedView::OnSecondChanged, Reflect::Access::Private);
    // A handler of the right type registered under the third name. The field could be bound, so
    // its missing listener shows that binding stopped at the second.
    t.Method("OnThirdChanged", &MistypedView::OnFirstChanged, Reflect::Access::Private);
  }

 private:
  void OnFirstChanged(int) {}
  // Takes a float where the field holds an int, which makes this binding fail.
  void OnSecondChanged(float) {}
};
REGISTER_TYPE(MistypedView)

namespace {

class BindingTest : public EngineTest {
 protected:
  // Adds the component to an inactive object, so nothing is bound yet and a test can attach
  // listeners or set values first. Activating the object, handed back through g, then runs the
  // enabling.
  template <class T>
  T* AddInactive(GameObject*& g) {
    g = GameObject::Create("View");
    g->SetActive(false);
    return g->AddComponent<T>();
  }
};

}  // namespace

TEST_F(BindingTest, EnablingBindsHandlersByNameAndAnnouncesInFieldOrder) {
  GameObject* g;
  auto* view = AddInactive<PauseView>(g);
  int otherListener = 0;
  view->count.OnValueChanged.Add([&](int) { ++otherListener; });
  g->SetActive(true);
  // Enabling announces the starting values, true and 4, in the order the fields are registered.
  EXPECT_EQ(view->heard, (std::vector<std::string>{"paused", "count 4"}));
  EXPECT_EQ(otherListener, 1);  // the announcement reaches every listener
  EXPECT_EQ(view->unhandled.ListenerCount(), 0u);
  EXPECT_EQ(view->visible.ListenerCount(), 0u);

  view->SetEnabled(false);
  view->count.SetValue(5);
  view->SetEnabled(true);
  // Enabling has just announced the 5 set while the view was off. That is cleared so that what
  // remains comes from the change to 6.
  view->heard.clear();
  view->count.SetValue(6);
  EXPECT_EQ(view->heard, (std::vector<std::string>{"count 6"}));  // once: re-enabling did not double it

  view->SetEnabled(false);
  // Handlers are still bound at the next enabling, but they hear nothing until a value changes.
  view->invokeImmediately = false;
  view->heard.clear();
  view->SetEnabled(true);
  EXPECT_TRUE(view->heard.empty());
  view->isPaused.SetValue(false);
  EXPECT_EQ(view->heard, (std::vector<std::string>{"running"}));

  // Validation announces every public observable, handled or not.
  int unhandledHeard = 0;
  view->unhandled.OnValueChanged.Add([&](int) { ++unhandledHeard; });
  view->Validate();
  EXPECT_EQ(unhandledHeard, 1);
}

TEST_F(BindingTest, OwnFieldsBindFirstThenTheBasesWithTheirProtectedHandlersOnly) {
  GameObject* g;
  auto* view = AddInactive<DerivedView>(g);
  g->SetActive(true);
  EXPECT_EQ(view->heard, (std::vector<std::string>{"own", "shared"}));
  // The private handler in the base would have added a third entry had it been bound.
  view->hidden.SetValue(9);
  EXPECT_EQ(view->heard.size(), 2u);
}

TEST_F(BindingTest, AMistypedHandlerStopsTheEnablingAndWhatWasBoundIsUnbound) {
  GameObject* g;
  auto* view = AddInactive<MistypedView>(g);
  g->SetActive(true);  // the engine logs the failed enabling and goes on
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "OnEnable"));
  // The first field was bound before the failure and stays so until the view is disabled.
  EXPECT_EQ(view->first.ListenerCount(), 1u);
  EXPECT_EQ(view->third.ListenerCount(), 0u);
  view->SetEnabled(false);
  EXPECT_EQ(view->first.ListenerCount(), 0u);

  // The helper's own form leaves nothing bound behind a failure.
  EXPECT_THROW(BindableBehaviourHelpers::BindAll(*view), BindingError);
  EXPECT_EQ(view->first.ListenerCount(), 0u);
}

TEST_F(BindingTest, AdapterRaisesItsSceneEventAtEnablingAndAtEachChange) {
  GameObject* g;
  auto* adapter = AddInactive<BindableIntEventAdapter>(g);
  // Set before enabling, so 3 is the value announced when the object becomes active.
  adapter->value.SetValue(3);
  std::vector<int> raised;
  adapter->event.AddListener([&](int v) { raised.push_back(v); });
  g->SetActive(true);
  adapter->value.SetValue(7);
  adapter->Invoke();
  // 3 comes from enabling, the first 7 from the change, and the second from Invoke, which raises
  // the current value again.
  EXPECT_EQ(raised, (std::vector<int>{3, 7, 7}));
  const Reflect::TypeInfo& type = Reflect::TypeOf<BindableIntEventAdapter>();
  // The reflected names differ from the C++ members value and event, so a lookup has to use these.
  EXPECT_NE(type.FindField("intValue"), nullptr);
  EXPECT_NE(type.FindField("intEvent"), nullptr);
}

// Explicit bindings --------------------------------------------------------

class Model : public Component {
 public:
  Int number{0};
  Int other{0};
  Float amount{0.0f};
  Bool flag{false};
  ObservableString text{""};
  // A plain int that is reflected like the others, for the case where an endpoint names a field
  // that cannot be observed.
  int notObservable = 0;

  static void DescribeType(Reflect::TypeBuilder<Model>& t) {
    t.Base<Component>();
    t.Field("number", &Model::number);
    t.Field("other", &Model::other);
    t.Field("amount", &Model::amount);
    t.Field("flag", &Model::flag);
    t.Field("text", &Model::text);
    t.Field("notObservable", &Model::notObservable);
  }
};
REGISTER_TYPE(Model)

// Throws for 13, otherwise passes the value on.
class PickyConverter : public Component, public IValueConverter {
 public:
  bool TryConvert(const BoxedValue& value, BoxedValue& result) const override {
    if (value.Get<int>() == 13) throw ConversionError("unlucky");
    result = value;
    return true;
  }
  // Conversion back takes the same path, so 13 throws in both directions.
  bool TryConvertBack(const BoxedValue& value, BoxedValue& result) const override { return TryConvert(value, result); }
  // Registers no converter details, and Binder validation reports exactly that.
  static void DescribeType(Reflect::TypeBuilder<PickyConverter>& t) { t.Base<Component>(); }
};
REGISTER_TYPE(PickyConverter)

namespace {

// Nothing is checked here: the member and type are plain names looked up later, which lets tests
// name a missing field or a type that does not match.
BindingEndpoint End(Model* m, const char* member, const char* type) {
  BindingEndpoint e;
  e.node = m->gameObject();
  e.component = m;
  e.member = member;
  e.type = type;
  return e;
}

Binding Link(BindingEndpoint source, BindingEndpoint target, Binding::Direction direction,
             Component* converter = nullptr) {
  Binding b;
  b.source = std::move(source);
  b.target = std::move(target);
  b.direction = direction;
  // Takes any component, not just a converter, so that a test can pass one that cannot convert.
  // Null leaves the reference empty.
  if (converter) {
    b.valueConverter.node = converter->gameObject();
    b.valueConverter.component = converter;
  }
  return b;
}

class ExplicitBindingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Each model sits on an object of its own, so one end of a binding can be destroyed while the
    // others live on.
    a = GameObject::Create("A")->AddComponent<Model>();
    b = GameObject::Create("B")->AddComponent<Model>();
    c = GameObject::Create("C")->AddComponent<Model>();
  }
  Model* a = nullptr;
  Model* b = nullptr;
  Model* c = nullptr;
};

}  // namespace

TEST_F(ExplicitBindingTest, ValuesTravelTheWaysTheDirectionAllowsWithoutEchoes) {
  Binding forward = Link(End(a, "number", "Int32"), End(b, "number", "Int32"), Binding::Direction::Forward);
  ASSERT_TRUE(forward.Bind());
  a->number.SetValue(5);
  EXPECT_EQ(b->number.Value(), 5);
  b->number.SetValue(7);
  EXPECT_EQ(a->number.Value(), 5);
  // Releases a's number so that the listener count taken further down is not affected by this
  // binding.
  forward.Unbind();

  Binding both = Link(End(a, "other", "Int32"), End(b, "other", "Int32"), Binding::Direction::Bidirectional);
  int heardA = 0, heardB = 0;
  a->other.OnValueChanged.Add([&](int) { ++heardA; });
  b->other.OnValueChanged.Add([&](int) { ++heardB; });
  ASSERT_TRUE(both.Bind());
  // Binding announces the current value, so the counts start again from zero here.
  heardA = heardB = 0;
  a->other.SetValue(2);
  EXPECT_EQ(b->other.Value(), 2);
  b->other.SetValue(3);
  EXPECT_EQ(a->other.Value(), 3);
  // Each side hears two changes, its own and the one from the other side. A value echoed back
  // would raise the count.
  EXPECT_EQ(heardA, 2);
  EXPECT_EQ(heardB, 2);

  // None binds nothing and announces nothing, but still wants a converter.
  Binding none = Link(End(a, "number", "Int32"), End(b, "amount", "Single"), Binding::Direction::None);
  size_t before = a->number.ListenerCount();
  // Binding succeeds even though the missing converter between the two types is logged as an
  // error.
  ASSERT_TRUE(none.Bind());
  EXPECT_EQ(a->number.ListenerCount(), before);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Converter required for binding between types Int32 and Single"));
}

TEST_F(ExplicitBindingTest, ConvertersMayDeclineAndErrorsClearTheEchoGuard) {
  auto* words = GameObject::Create("Words")->AddComponent<BoolToStringConverter>();
  // No text is set for false, so the converter declines that value.
  words->trueValue = "yes";
  Binding text = Link(End(a, "flag", "Boolean"), End(b, "text", "String"), Binding::Direction::Forward, words);
  b->text.SetValue("kept");
  text.invokeImmediately = false;
  ASSERT_TRUE(text.Bind());
  a->flag.SetValue(true);
  EXPECT_EQ(b->text.Value(), "yes");
  a->flag.SetValue(false);  // no text for false: the target keeps its value
  EXPECT_EQ(b->text.Value(), "yes");
  // Changes the target by hand, so that the "yes" expected below must come from a fresh transfer.
  b->text.SetValue("other");
  a->flag.SetValue(true);  // and the binding goes on working
  EXPECT_EQ(b->text.Value(), "yes");

  auto* picky = GameObject::Create("Picky")->AddComponent<PickyConverter>();
  Binding guarded =
      Link(End(a, "number", "Int32"), End(b, "number", "Int32"), Binding::Direction::Bidirectional, picky);
  ASSERT_TRUE(guarded.Bind());
  // The converter's exception reaches the caller of SetValue. If the echo guard stayed set after
  // it, the change to b below would not travel back to a.
  EXPECT_THROW(a->number.SetValue(13), ConversionError);
  b->number.SetValue(4);
  EXPECT_EQ(a->number.Value(), 4);

  // A reference to a component that is no converter: bound without one, silently.
  log->Clear();
  // c is a Model and has no conversion to offer. Both ends are Int32, so the value can pass
  // unconverted.
  Binding plain = Link(End(a, "other", "Int32"), End(c, "other", "Int32"), Binding::Direction::Forward, c);
  ASSERT_TRUE(plain.Bind());
  a->other.SetValue(8);
  EXPECT_EQ(c->other.Value(), 8);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(ExplicitBindingTest, AValueOfTheWrongTypeIsRefusedNotReinterpreted) {
  Binding mismatched = Link(End(a, "number", "Int32"), End(b, "amount", "Single"), Binding::Direction::Forward);
  // Otherwise binding would already push a value and log the refusal before the change under test.
  mismatched.invokeImmediately = false;
  // The mismatch does not stop the binding; each value is checked when it arrives.
  ASSERT_TRUE(mismatched.Bind());
  a->number.SetValue(1065353216);  // the bits of 1.0f
  // Copying the raw bits would have given 1.0 here.
  EXPECT_EQ(b->amount.Value(), 0.0f);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "refuses a value of type Int32"));
}

TEST_F(ExplicitBindingTest, BinderBindsInOrderStopsAtAFailureAndUnbindsSafely) {
  auto* binder = GameObject::Create("Binder")->AddComponent<Binder>();
  // The list is filled while the binder is off, and its entries are bound together when it is
  // enabled.
  binder->SetEnabled(false);
  a->number.SetValue(3);
  binder->bindings.push_back(Link(End(a, "number", "Int32"), End(b, "number", "Int32"), Binding::Direction::Forward));
  binder->bindings.push_back(Link(End(b, "number", "Int32"), End(c, "number", "Int32"), Binding::Direction::Forward));
  // The second link does not push on its own, so c changes only when b changes after the link
  // exists.
  binder->bindings[1].invokeImmediately = false;
  binder->SetEnabled(true);
  EXPECT_EQ(b->number.Value(), 3);
  EXPECT_EQ(c->number.Value(), 0);  // pushed before the second binding existed
  a->number.SetValue(4);
  // One change runs through both links, from a to b and on to c.
  EXPECT_EQ(c->number.Value(), 4);

  binder->SetEnabled(false);
  a->number.SetValue(9);
  EXPECT_EQ(b->number.Value(), 4);
  binder->SetEnabled(true);
  // Changes made while the binder was off are not lost: enabling pushes a's current 9.
  EXPECT_EQ(b->number.Value(), 9);
  binder->SetEnabled(false);

  // The reverse half names nothing: the forward half made before it is
  // undone by Unbind, and the bindings after it stay unbound.
  binder->bindings.insert(binder->bindings.begin(), Link(End(a, "other", "Int32"), End(b, "missing", "Int32"),
                                                         Binding::Direction::Bidirectional));
  size_t before = a->other.ListenerCount();
  binder->SetEnabled(true);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "names no public field"));
  // The one extra listener is the forward half, which was bound before the reverse half failed to
  // find its field.
  EXPECT_EQ(a->other.ListenerCount(), before + 1);
  // The two links behind the failed entry were never reached.
  EXPECT_EQ(a->number.ListenerCount(), 0u);
  binder->SetEnabled(false);
  // Disabling also clears up an entry that was only half bound.
  EXPECT_EQ(a->other.ListenerCount(), before);
  binder->bindings[0].Unbind();

  // In the reverse direction the target end is the one listened to, and here that is a plain int.
  Binding notObservable =
      Link(End(a, "flag", "Boolean"), End(b, "notObservable", "Int32"), Binding::Direction::Reverse);
  EXPECT_FALSE(notObservable.Bind());
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "holds no observable"));

  // An endpoint whose component is destroyed is neither touched nor written.
  binder->bindings.erase(binder->bindings.begin());
  binder->SetEnabled(true);
  Object::Destroy(b->gameObject());
  // The frame lets the destruction take effect before the next value is sent.
  Frame();
  a->number.SetValue(10);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "has no component"));
  // Unbinding must also cope with the link whose component is gone.
  binder->SetEnabled(false);
}

TEST_F(ExplicitBindingTest, BinderValidationChecksConvertersAgainstTheBindings) {
  auto* binder = GameObject::Create("Binder")->AddComponent<Binder>();
  // Kept disabled so that the errors counted below come from Validate and not from binding.
  binder->SetEnabled(false);
  auto* oneWay = GameObject::Create("OneWay")->AddComponent<IntToBoolConverter>();
  auto* unmarked = GameObject::Create("Unmarked")->AddComponent<PickyConverter>();
  // Wrong in two ways: the converter expects Int32 where the source is Single, and a reverse link
  // needs a conversion back, which it does not offer.
  binder->bindings.push_back(
      Link(End(a, "amount", "Single"), End(b, "flag", "Boolean"), Binding::Direction::Reverse, oneWay));
  binder->bindings.push_back(
      Link(End(a, "number", "Int32"), End(b, "number", "Int32"), Binding::Direction::None, unmarked));
  binder->bindings.push_back(Link(End(a, "number", "Int32"), End(b, "number", "Int32"), Binding::Direction::None));
  // Set on the third entry alone, to tell apart the two ways a direction of None is filled in.
  binder->bindings[2].isTwoWay = true;
  binder->Validate();
  EXPECT_TRUE(
      log->Contains(LogLevel::Error, "Value converter input type Int32 does not match binding source type Single"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Two-way binding not supported by value converter IntToBoolConverter"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Value converter PickyConverter is missing ValueConverterAttribute"));
  // Two errors come from the first entry and one from the second; the third needs no converter and
  // adds none.
  EXPECT_EQ(log->Count(LogLevel::Error), 3);
  // Validation replaces None according to isTwoWay: unset gives Forward, set gives Bidirectional.
  EXPECT_EQ(binder->bindings[1].direction, Binding::Direction::Forward);
  EXPECT_EQ(binder->bindings[2].direction, Binding::Direction::Bidirectional);
}
