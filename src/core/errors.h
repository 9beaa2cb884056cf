#pragma once
// The program's own exception types, which the crash report names by kind.

#include <stdexcept>

#include "core/database.h"

// A null object was used where one was required.
class NilObjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file or value had a format the program cannot read.
class UnsupportedFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown by a test's seam instead of ending the process: carries the exit status. Deliberately not an
// std::exception, so that no handler of the program swallows it.
struct FatalExit {
    int status;
};
