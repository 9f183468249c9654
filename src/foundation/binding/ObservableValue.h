#pragma once
// A value that announces its changes. Writing a value equal to the stored
// one (by ValueEquality) does nothing; otherwise the value is stored first
// and then every listener of OnValueChanged is called with it, in the order
// they were added, on the writer's thread. A listener that writes again
// starts a nested announcement at once; the listeners after it still hear
// the outer value. Subscribing is lock-free (Event swaps its list
// atomically); announcing takes no lock.
//
// Copies carry the value and never the listeners, so a template copied into
// a scene starts with nobody listening.
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "foundation/binding/ObservableBase.h"
#include "foundation/binding/ValueEquality.h"

template <class T>
class ObservableValue : public ObservableBase {
 public:
  explicit ObservableValue(T initial) : backingValue_(std::move(initial)) {}
  ObservableValue(const ObservableValue&) = default;
  ObservableValue& operator=(const ObservableValue&) = default;

  Event<T> OnValueChanged;

  const T& Value() const { return backingValue_; }
  void SetValue(const T& value) {
    if (ValueEquality<T>::Equal(backingValue_, value)) return;
    backingValue_ = value;
    if (!OnValueChanged.Empty()) OnValueChanged.Invoke(backingValue_);
  }
  operator const T&() const { return backingValue_; }  // NOLINT: reads like the value

  void Invoke() override {
    if (!OnValueChanged.Empty()) OnValueChanged.Invoke(backingValue_);
  }

  bool Equals(const T& value) const { return ValueEquality<T>::Equal(backingValue_, value); }
  bool Equals(const ObservableBase& other) const override {
    if (&other == this) return true;
    if (typeid(other) != typeid(*this)) return false;
    return SameAs(static_cast<const ObservableValue&>(other));
  }
  int32_t GetHashCode() const override {
    uint32_t h = static_cast<uint32_t>(ValueHash<T>::Hash(backingValue_)) * 397u;
    return static_cast<int32_t>(h ^ static_cast<uint32_t>(detail::FoldHash(OnValueChanged.ListenersHash())));
  }
  // Equal values and the same listeners; the classes are not compared.
  bool operator==(const ObservableValue& other) const { return SameAs(other); }

  const Reflect::TypeInfo& ValueType() const override { return Reflect::TypeOf<T>(); }
  const void* UntypedValue() const override { return &backingValue_; }
  void SetUntypedValue(const void* value) override { SetValue(*static_cast<const T*>(value)); }
  EventToken AddUntypedListener(UntypedListener listener) override {
    return OnValueChanged.Add([l = std::move(listener)](const T& v) { l(&v); });
  }
  bool RemoveUntypedListener(EventToken token) override { return OnValueChanged.Remove(token); }
  size_t ListenerCount() const override { return OnValueChanged.Count(); }

  // Authored data holds the bare value and loads it into backingValue
  // without announcing; "Value" is the binding's way in and out.
  template <class Self>
  static void DescribeType(Reflect::TypeBuilder<Self>& t) {
    t.Wrapper();
    if constexpr (std::is_same_v<Self, ObservableValue>) {
      t.template Base<ObservableBase>();
      t.Name("ObservableValue<" + Reflect::TypeOf<T>().name + ">");
      t.Field("backingValue", &ObservableValue::backingValue_, Reflect::Access::Private);
      t.Property("Value", &ObservableValue::Value, &ObservableValue::SetValue).serialized = false;
      t.EventMember("OnValueChanged", &ObservableValue::OnValueChanged);
    } else {
      t.template Base<ObservableValue>();
    }
  }

 protected:
  bool SameAs(const ObservableValue& other) const {
    return ValueEquality<T>::Equal(backingValue_, other.backingValue_) &&
           OnValueChanged.SameListeners(other.OnValueChanged);
  }

 private:
  T backingValue_;
};

// Declares a concrete observable in the one-constructor form:
//   OBSERVABLE_CLASS(ObservableTileStatistics, ObservableValue<TileStatistics>, TileStatistics);
#define OBSERVABLE_CLASS(Name, Base, ValueT)                    \
  class Name : public Base {                                    \
   public:                                                      \
    explicit Name(ValueT initial) : Base(std::move(initial)) {} \
  }
