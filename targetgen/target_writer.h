#pragma once

#include "target_parameters.h"

#include <cstdio>
#include <string>

namespace calimark {

// Writes one target with its caption as a one-page PostScript file.
// Prints the caption's font size to `out` and failures to `err`; a page that
// cannot be drawn is refused before the file is created, and a failed run
// leaves no partial file behind. Returns true once the file is complete.
bool writeTarget(TargetType type, const TargetParameters &parameters,
                 const std::string &outputFilename, std::FILE *out, std::FILE *err);

} // namespace calimark
