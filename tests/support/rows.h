#pragma once

// A table's rows go by the name in their name field: in the test's name (RowName,
// for INSTANTIATE_TEST_SUITE_P) and where GoogleTest prints a row (PrintTo, which a
// test file takes into its own namespace with `using rows::PrintTo;`).

#include <ostream>
#include <string>

inline constexpr auto RowName = [](const auto& row) { return std::string(row.param.name); };

namespace rows {

template <class Row>
requires requires(const Row& r)
{
  r.name;
}
void PrintTo(const Row& R, std::ostream* Os)
{
  *Os << R.name;
}

} // namespace rows
