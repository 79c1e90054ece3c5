#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object_ref.h"

namespace homeward {

// The pages of the rules after the first, and the arrows and page number that turn through all
// of them. The first page is the settings screen's own, its pictures and texts fields of their
// own; each further page is one object of the layout with its pictures and labels under it. The
// settings screen's controller owns it, binds its fields with its own, and tells it which page to
// show and when to say its texts again.
class RulesPages {
 public:
  void Fields(FieldVisitor& visitor);
  // Every page's texts, in the language of the text table.
  void Translate();
  // Shows page `page` (0 is the first) with its arrows and number, or nothing of the further
  // pages and the arrows for -1.
  void Show(int page);
  [[nodiscard]] int Count() const { return static_cast<int>(pages.size()) + 1; }

 private:
  std::vector<ObjectRef> pages;
  std::vector<ObjectRef> labels;
  std::vector<std::string> textIds;
  ObjectRef previous;
  ObjectRef next;
  ObjectRef number;
};

}  // namespace homeward
