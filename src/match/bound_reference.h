#pragma once

#include <string_view>

#include "platform/behaviour.h"

namespace homeward {

// Binds a reference to another behaviour from the layout. Every visitor of a behaviour's fields
// passes through its references, but only the layout's resolves them: the animation flags and
// the test driver's selectors hand back an empty one, which must not clear the bound reference.
template <class T>
void BindReference(FieldVisitor& visitor, std::string_view name, std::string_view type,
                   BehaviourRef<T>& ref) {
  BehaviourRef<T> resolved;
  visitor.Reference(name, type, resolved);
  if (resolved) ref = resolved;
}

}  // namespace homeward
