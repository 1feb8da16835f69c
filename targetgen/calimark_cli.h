#pragma once

#include <cstdio>

namespace calimark {

// The whole program: checks the seven arguments, writes the target and
// returns the exit status (0, or -1 after any failure).
int runCalimark(int argc, const char *const argv[], std::FILE *out, std::FILE *err);

} // namespace calimark
