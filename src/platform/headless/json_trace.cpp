#include "platform/headless/json_trace.h"

#include <cmath>

namespace homeward {

double RoundTraceTime(double time) {
  return std::round(time * 1e6) / 1e6;
}

void JsonTrace::Record(std::string_view kind, nlohmann::json fields, double time, long long frame) {
  nlohmann::json line{{"t", RoundTraceTime(time)}, {"frame", frame}, {"kind", kind}};
  if (fields.is_object()) {
    // A field named "t", "frame" or "kind" replaces the value set above.
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  }
  Emit(std::move(line));
}

void JsonTrace::RecordDump(std::string_view name, nlohmann::json value, double time,
                           long long frame) {
  Emit(
      {{"t", RoundTraceTime(time)}, {"frame", frame}, {"dump", name}, {"value", std::move(value)}});
}

// Each line goes out whole as it is written, so that whoever reads the trace while the run goes
// on (a test waiting for a room's code) sees it at once.
void JsonTrace::Emit(nlohmann::json line) {
  if (out_ != nullptr) {
    *out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_->flush();
  }
  if (keep_) lines_.push_back(std::move(line));
}

}  // namespace homeward
