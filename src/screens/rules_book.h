#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object_ref.h"

namespace homeward {

// The rules as a book of pages that opens over a screen which must not be left for them: the
// match screen's pause opens it over the stopped match. The book's object holds an opaque
// backdrop that takes every tap, the pages with their pictures and labels, the arrows and the
// page number that turn them; its owner shows and hides it and gives it its close button and the
// back key. One object of the screen's layout owns it.
class RulesBook final : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "RulesBook";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Awake() override;
  [[nodiscard]] std::string_view DumpName() const override { return "rules"; }
  void Dump(nlohmann::json& out) const override;

  // Every page's labels, in the language of the text table.
  void Translate();
  // Opens on the first page, whichever page it was closed on.
  void Open();
  void Close();
  [[nodiscard]] bool IsOpen() const;
  // Turns the book on by one page forward (+1) or back (-1), never past its ends.
  void Turn(int by);
  [[nodiscard]] int Page() const { return page; }

 private:
  void ShowPage();

  std::vector<ObjectRef> pages;
  std::vector<ObjectRef> labels;
  std::vector<std::string> textIds;
  ObjectRef previous;
  ObjectRef next;
  ObjectRef number;
  ClipName menuClickClip;

  int page = 0;
  // Looked up by name, since the sound player may be one that survives screen loads.
  ObjectRef sound;
};

}  // namespace homeward
