#pragma once
// What every observable offers without naming its value type: data binding
// finds observable fields through the reflection registry (their type IsA
// ObservableBase), listens with untyped listeners that receive a pointer to
// the new value, writes and re-announces values; authored data reads and
// writes an observable as its bare value.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/Event.h"
#include "engine/reflect/TypeBuilder.h"

class ObservableBase {
 public:
  // Receives a pointer to the announced value, of ValueType().
  using UntypedListener = std::function<void(const void* value)>;

  virtual ~ObservableBase() = default;

  virtual const Reflect::TypeInfo& ValueType() const = 0;
  virtual const void* UntypedValue() const = 0;
  // A write of Value: silent when equal, else stored and then announced.
  virtual void SetUntypedValue(const void* value) = 0;
  virtual EventToken AddUntypedListener(UntypedListener listener) = 0;
  virtual bool RemoveUntypedListener(EventToken token) = 0;
  virtual size_t ListenerCount() const = 0;
  // Announces the current value to every listener, without an equality test.
  virtual void Invoke() = 0;

  // The same observable; or one of the same class holding an equal value
  // with the same listeners in the same order.
  virtual bool Equals(const ObservableBase& other) const = 0;
  // Changes whenever the value or the listeners change.
  virtual int32_t GetHashCode() const = 0;

  // The observable inside a value of a described type, or null when that
  // type is not an observable (for fields found by reflection).
  static ObservableBase* From(const Reflect::TypeInfo& type, void* value);

  static void DescribeType(Reflect::TypeBuilder<ObservableBase>& t);

 protected:
  ObservableBase() = default;
  ObservableBase(const ObservableBase&) = default;
  ObservableBase& operator=(const ObservableBase&) = default;
};

REFLECT_EXTERN(ObservableBase)
