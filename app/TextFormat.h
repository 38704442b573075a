#pragma once
// Fills the "%s" and "%d" fields of the shell's message patterns in order
// with texts; "%%" stands for a percent sign. The patterns are the shell's
// own constants, so a field without a value stays empty.

#include <initializer_list>
#include <string>
#include <string_view>

namespace rendo::app {

// Throws only std::bad_alloc.
std::string FillFields(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace rendo::app
