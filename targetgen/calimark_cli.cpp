/*
 * Runs the target generator: checks the argument count, reads the numbers and the type keyword,
 * and checks that circle spacing is at least the width. A valid request then goes to
 * writeTarget(). Usage and argument errors are printed to out, and each failure returns -1.
 */
#include "calimark_cli.h"

#include "target_parameters.h"
#include "target_writer.h"

namespace calimark {

namespace {

constexpr int kFailure = -1;

void printUsage(std::FILE *out)
{
    std::fputs("Usage: ./calimark <type> <width> <spacing> <nx> <ny> <border> <output_filename>\n"
               "<type>: checkerboard or circular_s\n"
               "<width>: Circle / square width in cm\n"
               "<spacing>: Spacing between circle centers in cm, ignored for checkerboards\n"
               "<nx>: Number of squares / circles in x direction\n"
               "<ny>: Number of squares / circles in y direction\n"
               "<border>: Border in multiples of the circle width\n"
               "<output_filename>: Filename of the output Postscript file\n",
               out);
}

} // namespace

int runCalimark(int argc, const char *const argv[], std::FILE *out, std::FILE *err)
{
    // argv[0] is the program name, so seven arguments make argc 8.
    if (argc != 8) {
        printUsage(out);
        return kFailure;
    }

    // The numbers are read before the type is checked.
    const TargetParameters parameters =
        readTargetParameters(argv[2], argv[3], argv[4], argv[5], argv[6]);

    const auto type = targetTypeFromKeyword(argv[1]);
    if (!type) {
        std::fprintf(out, "Error: unknown type %s\n", argv[1]);
        return kFailure;
    }
    // Circle grids need spacing of at least the width, e.g. width 2 with spacing 1.5 fails;
    // checkerboards skip this test.
    if (*type != TargetType::Checkerboard && parameters.width > parameters.spacing) {
        std::fputs("Error: <spacing> < <width>\n", out);
        return kFailure;
    }

    // err is used only by writeTarget().
    return writeTarget(*type, parameters, argv[7], out, err) ? 0 : kFailure;
}

} // namespace calimark
