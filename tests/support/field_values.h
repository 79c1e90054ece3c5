#pragma once

#include <string_view>
#include <vector>

#include "platform/behaviour.h"

namespace homeward::testing {

// The values a behaviour binds under one field name, read through its own field list the way
// the layout loader fills them: the tests look at what a screen took from its layout without
// the screen opening its fields to everyone.
class FieldValues final : public IgnoringFieldVisitor {
 public:
  FieldValues(Behaviour& behaviour, std::string_view wanted) : wanted_(wanted) {
    behaviour.Fields(*this);
  }

  std::vector<ObjectRef> objects;
  std::vector<Vector2> positions;
  std::vector<SpriteName> sprites;

  void Object(std::string_view name, ObjectRef& ref) override {
    if (name == wanted_) objects = {ref};
  }
  void Objects(std::string_view name, std::vector<ObjectRef>& refs) override {
    if (name == wanted_) objects = refs;
  }
  void Positions(std::string_view name, std::vector<Vector2>& values) override {
    if (name == wanted_) positions = values;
  }
  void Sprites(std::string_view name, std::vector<SpriteName>& values) override {
    if (name == wanted_) sprites = values;
  }

 private:
  std::string_view wanted_;
};

}  // namespace homeward::testing
