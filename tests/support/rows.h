#pragma once

// Names a parameterised test's row after the row's own name field.

#include <string>

inline constexpr auto RowName = [](const auto& row) { return std::string(row.param.name); };
