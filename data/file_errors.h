#pragma once

#include <QString>

// What the system said about a file, in words for the user: the common reasons in
// Polish, any other one as the system words it.
QString fileErrorReason(int errnum);
