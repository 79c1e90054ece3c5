#pragma once

#include <functional>
#include <string_view>

namespace homeward {

class PreferenceStore;
class Random;
class Resources;
class SystemLanguageSource;

// The platform services of the running game. The engine of a run owns them and registers them
// here for its lifetime, so that code without a screen object at hand (the text table) reaches
// the same store, content folder and log as the screens.
struct Services {
  Resources& resources;
  PreferenceStore& prefs;
  Random& random;
  SystemLanguageSource& language;
  std::function<void(std::string_view)> log;
};

// The registered services; calling this while none are registered is a programming error.
[[nodiscard]] Services& CurrentServices();
[[nodiscard]] bool HasCurrentServices();

// Registers services for its lifetime and restores the previous registration afterwards.
class ServicesScope {
 public:
  explicit ServicesScope(Services& services);
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;
  ~ServicesScope();

 private:
  Services* previous_;
};

// Writes one development log line through the registered services (stderr when none are).
void Log(std::string_view line);

}  // namespace homeward
