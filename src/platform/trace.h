#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace homeward {

// Receives every effect a player could see or hear, with the engine's clock. The real game
// records nothing; the headless backend prints each record as one JSON line, and tests read it.
class TraceSink {
 public:
  TraceSink() = default;
  TraceSink(const TraceSink&) = delete;
  TraceSink& operator=(const TraceSink&) = delete;
  virtual ~TraceSink() = default;

  [[nodiscard]] virtual bool Enabled() const = 0;
  // `fields` holds the kind-specific members; the sink adds time, frame and kind.
  virtual void Record(std::string_view kind, nlohmann::json fields, double time,
                      long long frame) = 0;
};

class NullTrace final : public TraceSink {
 public:
  [[nodiscard]] bool Enabled() const override { return false; }
  void Record(std::string_view, nlohmann::json, double, long long) override {}
};

}  // namespace homeward
