/*
 * Keeps one global pointer to the current services, which scopes set and put back; nested scopes
 * must therefore end in reverse order.
 */
#include "platform/services.h"

#include <cstdio>
#include <cstdlib>

namespace homeward {

namespace {
Services* gCurrent = nullptr;
}

Services& CurrentServices() {
  if (gCurrent == nullptr) {
    std::fputs("homeward: platform services used before the engine started\n", stderr);
    std::abort();
  }
  return *gCurrent;
}

bool HasCurrentServices() {
  return gCurrent != nullptr;
}

ServicesScope::ServicesScope(Services& services) : previous_(gCurrent) {
  gCurrent = &services;
}

ServicesScope::~ServicesScope() {
  gCurrent = previous_;
}

void Log(std::string_view line) {
  if (gCurrent != nullptr && gCurrent->log) {
    gCurrent->log(line);
    return;
  }
  // A string_view need not end in a null, so the length is passed along.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace homeward
