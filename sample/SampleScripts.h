#pragma once
// The schema scripts of sample/sql, compiled into the library so that the
// builder needs no source tree at run time.

#include <string_view>

namespace rendo::sample {

// sample/sql/system.sql: the system database (xraccdef.fdb).
std::string_view SystemSchemaScript();
// sample/sql/company.sql: a company dataset (xracc.fdb).
std::string_view CompanySchemaScript();

}  // namespace rendo::sample
