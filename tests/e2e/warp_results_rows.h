#pragma once
// Reading a warpage results file (".WR2", ".WR1") in the end-to-end tests: the grammar options
// of its layout and the rows of one section, with the example material's constants the
// physics checks use.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "results_grammar.h"

namespace warprows {

inline constexpr double kExampleExpansion = 8.5e-5;  // 1/K, the example material's
inline constexpr double kExampleReferenceC = 25.0;   // the example's warpage reference temperature

// The warpage file's layout: a second style line, no blank line between sections.
inline GrammarCheckOptions warpGrammar() {
  GrammarCheckOptions o;
  o.allowStyleExtraLine = true;
  o.minEmptyLinesBetweenBlocks = 0;
  return o;
}

// The rows of one section of a warpage results text: node -> values (as written, mm).
inline std::map<int, std::vector<double>> sectionRows(const std::string& text, const std::string& name) {
  std::map<int, std::vector<double>> rows;
  const size_t at = text.find("\n[" + name + "]\n");
  if (at == std::string::npos) return rows;
  std::istringstream in(text.substr(at + name.size() + 4));
  std::string line;
  std::getline(in, line);  // count line
  int items = 0;
  while (std::getline(in, line) && line.find("StrIndx=") != std::string::npos) ++items;
  do {
    if (line.rfind("[", 0) == 0) break;
    std::istringstream row(line);
    int node = 0;
    row >> node;
    std::vector<double> values(static_cast<size_t>(items));
    for (double& v : values) row >> v;
    rows[node] = values;
  } while (std::getline(in, line));
  return rows;
}

}  // namespace warprows
