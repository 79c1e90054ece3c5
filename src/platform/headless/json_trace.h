#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "platform/trace.h"

namespace homeward {

// The headless trace: one JSON object per record with the scaled game time `t` (rounded to the
// microsecond, so that equal times print equal) and the frame number. Records go to a stream,
// to memory for tests, or both.
class JsonTrace final : public TraceSink {
 public:
  explicit JsonTrace(std::ostream* out = nullptr, bool keep = false) : out_(out), keep_(keep) {}

  [[nodiscard]] bool Enabled() const override { return out_ != nullptr || keep_; }
  void Record(std::string_view kind, nlohmann::json fields, double time, long long frame) override;
  // Dumps are lines of their own kind: {"t", "frame", "dump", "value"}.
  void RecordDump(std::string_view name, nlohmann::json value, double time, long long frame);

  [[nodiscard]] const std::vector<nlohmann::json>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  void Emit(nlohmann::json line);

  std::ostream* out_;
  bool keep_;
  std::vector<nlohmann::json> lines_;
};

[[nodiscard]] double RoundTraceTime(double time);

}  // namespace homeward
