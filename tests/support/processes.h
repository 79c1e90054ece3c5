#pragma once

#include <gtest/gtest.h>

// The tests run under node as well, where there is one process and no fork: a test that starts
// processes of its own says so first, and stands aside there (tests/CMakeLists.txt says why).
#ifdef HOMEWARD_NO_PROCESSES
#define HOMEWARD_NEEDS_PROCESSES() GTEST_SKIP() << "node runs no processes beside its own"
#else
#define HOMEWARD_NEEDS_PROCESSES() static_cast<void>(0)
#endif
