#pragma once

#include <QString>

class QIODevice;
struct BazaOptions;

// Runs minibrevik-baza: reads the files, applies the site, filters and sort order and
// writes the table. Returns the exit code (0 done, 1 a file could not be read); a
// message for the user goes to `errors` as one line.
int runBaza(const BazaOptions &options, QIODevice &output, QString &errors);
