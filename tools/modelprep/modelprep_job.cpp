#include "modelprep_job.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "command_line.h"

namespace modelprep {

namespace {

// Line-by-line reader that takes numbers from the start of each line; a CR before the line
// end counts as blank.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}
  bool next() {
    if (!std::getline(in_, line_)) return false;
    at_ = line_.c_str();
    return true;
  }
  const std::string& line() const { return line_; }
  bool integer(long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(at_, &end, 10);
    if (end == at_ || errno == ERANGE) return false;
    at_ = end;
    return true;
  }
  bool real(double& value) {
    char* end = nullptr;
    value = std::strtod(at_, &end);
    if (end == at_) return false;
    at_ = end;
    return true;
  }

 private:
  std::istream& in_;
  std::string line_;
  const char* at_ = "";
};

}  // namespace

std::string sJobBasePath(const std::vector<std::string>& words) {
  const CommandLine cl = parseCommandLine(words);
  if (!cl.hasBaseMarker) return "";
  std::string base = cl.baseName;
  if (base.size() >= 2 && base.front() == '"' && base.back() == '"') base = base.substr(1, base.size() - 2);
  return base;
}

bool bReadPartGeometry(const std::string& path, SkinMesh& mesh, std::string& reason) {
  mesh = SkinMesh{};
  std::ifstream in(path);
  if (!in) {
    reason = "cannot open " + path;
    return false;
  }
  LineReader r(in);
  // Title block: up to the line that holds "*/", with a "/*" on the way.
  bool opened = false, closed = false;
  while (!closed && r.next()) {
    opened = opened || r.line().find("/*") != std::string::npos;
    closed = r.line().find("*/") != std::string::npos;
  }
  if (!opened || !closed) {
    reason = "no title block in " + path;
    return false;
  }
  long elementCount = 0, nodeCount = 0;
  double thicknessFactor = 0, coordinateFactor = 0;
  if (!r.next() || !r.integer(elementCount) || !r.integer(nodeCount) || !r.real(thicknessFactor) ||
      !r.real(coordinateFactor) || elementCount <= 0 || nodeCount <= 0 || elementCount > 100000000 ||
      nodeCount > 100000000) {
    reason = "unusable header in " + path;
    return false;
  }
  mesh.elements.resize(static_cast<std::size_t>(elementCount));
  for (long k = 1; k <= elementCount; ++k) {
    long number, n1, n2, n3, type;
    double thickness;
    if (!r.next() || !r.integer(number) || !r.integer(n1) || !r.integer(n2) || !r.integer(n3) ||
        !r.real(thickness) || !r.integer(type)) {
      reason = "element record " + std::to_string(k) + " is missing or cut short";
      return false;
    }
    auto inRange = [nodeCount](long node, bool zeroAllowed) {
      const long m = std::labs(node);
      return m <= nodeCount && (zeroAllowed || m >= 1);
    };
    if (!inRange(n1, false) || !inRange(n2, false) || !inRange(n3, true)) {
      reason = "element record " + std::to_string(k) + " names a node outside 1.." + std::to_string(nodeCount);
      return false;
    }
    mesh.elements[static_cast<std::size_t>(k - 1)] = {static_cast<int>(n1), static_cast<int>(n2),
                                                      static_cast<int>(n3), thicknessFactor * thickness};
  }
  mesh.x.assign(static_cast<std::size_t>(nodeCount) + 1, 0.0);
  mesh.y = mesh.x;
  mesh.z = mesh.x;
  for (long i = 1; i <= nodeCount; ++i) {
    long number;
    double x, y, z;
    if (!r.next() || !r.integer(number) || !r.real(x) || !r.real(y) || !r.real(z)) {
      reason = "node record " + std::to_string(i) + " is missing or cut short";
      return false;
    }
    const std::size_t at = static_cast<std::size_t>(i);
    mesh.x[at] = coordinateFactor * x;
    mesh.y[at] = coordinateFactor * y;
    mesh.z[at] = coordinateFactor * z;
  }
  return true;
}

int iRunModelPrep(const std::vector<std::string>& words, std::string& message) {
  const std::string base = sJobBasePath(words);
  if (base.empty()) {
    message = "usage: modelprep \"<base path>\" 1@ \"<modelprep directory>\" 2@";
    return 1;
  }
  SkinMesh mesh;
  if (!bReadPartGeometry(base + ".PG2", mesh, message)) return 1;
  const std::vector<ModelPrepRecord> records = pairSkinTriangles(mesh);
  // Written whole under a temporary name and then renamed, so a reader never meets a torn file.
  const std::string output = base + ".TKS";
  const std::string partial = output + ".part";
  if (!bWriteModelPrepRecords(partial, records) || std::rename(partial.c_str(), output.c_str()) != 0) {
    std::remove(partial.c_str());
    message = "cannot write " + output;
    return 1;
  }
  return 0;
}

}  // namespace modelprep
