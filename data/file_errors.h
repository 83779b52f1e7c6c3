#pragma once

#include <QString>

// What the system said about a file, in words for the user: the common reasons in
// Polish, any other one with its number and the system's own words. The one wording of
// every program of the family (the shell, minibrevik-baza, minibrevik-archiwum).
QString fileErrorReason(int errnum);
