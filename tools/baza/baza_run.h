#pragma once

#include <QString>

class ByteSink;
struct BazaOptions;

// Runs minibrevik-baza: reads the files, applies the site, filters and sort order and
// writes the table to the output file or to `standardOutput`. Returns the exit code
// (0 done, 1 a file could not be read or written, 2 a wrong call); a message for the
// user goes to `errors` as one line.
int runBaza(const BazaOptions &options, ByteSink &standardOutput, QString &errors);
