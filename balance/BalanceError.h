#pragma once
// A dataset whose content the balance engine cannot place without losing
// or misplacing amounts (a summary row outside the table, an invalid
// period range). The export reports it as a failed computation.

#include <stdexcept>

namespace rendo::balance {

class EBalanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rendo::balance
