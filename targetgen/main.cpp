/*
 * Runs the target generator on the process arguments, with standard output and standard error.
 */
#include "calimark_cli.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    return calimark::runCalimark(argc, argv, stdout, stderr);
}
