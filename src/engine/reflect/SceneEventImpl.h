#pragma once
// Template parts of SceneEventOf; include where a SceneEventOf<T> is used.
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/TypeBuilder.h"

template <class T>
void SceneEventOf<T>::Invoke(T value) const {
  InvokeCalls(&value, &Reflect::TypeOf<T>());
  listeners.Invoke(value);
}

template <class T>
void SceneEventOf<T>::DescribeType(Reflect::TypeBuilder<SceneEventOf<T>>& t) {
  t.Field("calls", &SceneEventOf<T>::calls);
}
