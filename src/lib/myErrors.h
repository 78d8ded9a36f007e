#pragma once
// The few errors that leave the foundation as exceptions. Everything else is
// an empty, 0, -1 or false result that each routine defines.

#include <windows.h>

#include <stdexcept>

// An integer that does not fit its target, or a text file of 4 GiB or more.
class ERangeError : public std::range_error {
  public:
    using std::range_error::range_error;
};

// Cuts an operation short without telling the user; the top level of the
// program discards it silently.
class EAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "operation aborted"; }
};

// An index outside a list, raised by a backing list.
class EListError : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

// A COM object could not be made, typically because COM was not initialised
// on the calling thread.
class EOleSysError : public std::runtime_error {
  public:
    EOleSysError(const char* Message, HRESULT ErrorCode)
        : std::runtime_error(Message), FErrorCode(ErrorCode) {}
    HRESULT ErrorCode() const { return FErrorCode; }

  private:
    HRESULT FErrorCode;
};
