#pragma once

#include <string>
#include <vector>

namespace zelkpick {

// One row of CSV as RFC 4180 writes it, ended by CRLF: a field in double quotes, its own doubled,
// when it holds a comma, a quote or a line break.
void addCsvRow(std::string& out, const std::vector<std::string>& fields);

}  // namespace zelkpick
