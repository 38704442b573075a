#pragma once
// The error of the platform stand-ins (locks, folders): the operating system
// refused something the program cannot go on without.

#include <stdexcept>

namespace rendo::platform {

class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rendo::platform
