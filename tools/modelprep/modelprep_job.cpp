/*
 * Turns the command words into a job base path, reads the ".PG2" part geometry into a skin mesh,
 * pairs its triangles and writes the resulting records to ".TKS". Each step runs only if the one
 * before succeeded; a failure ends the run with status 1 and a message.
 */
#include "modelprep_job.h"

#include <cstdlib>

#include "command_line.h"
#include "part_geometry_file.h"

namespace modelprep {

std::string sJobBasePath(const std::vector<std::string>& words) {
  const CommandLine cl = parseCommandLine(words);
  if (!cl.hasBaseMarker) return "";
  std::string base = cl.baseName;
  // Strips one pair of quotes, and only when both are there; a base of just two quotes becomes
  // empty, which iRunModelPrep answers with the usage text.
  if (base.size() >= 2 && base.front() == '"' && base.back() == '"') base = base.substr(1, base.size() - 2);
  return base;
}

bool bReadSkinMesh(const std::string& path, SkinMesh& mesh, std::string& reason) {
  mesh = SkinMesh{};
  PartGeometry g;
  if (!bReadPartGeometry(path, g, reason)) return false;
  const PartGeometryHeader& h = g.header;
  mesh.elements.reserve(g.elements.size());
  for (const PartElementRecord& r : g.elements) {
    // Node numbers count by magnitude; node 3 is 0 for a line element.
    auto inRange = [&](int node, bool zeroAllowed) {
      const long m = std::labs(static_cast<long>(node));
      return m <= h.nodeCount && (zeroAllowed || m >= 1);
    };
    if (!inRange(r.node1, false) || !inRange(r.node2, false) || !inRange(r.node3, true)) {
      // The failing record is not yet stored, so after two accepted elements this names record 3.
      reason = "element record " + std::to_string(mesh.elements.size() + 1) + " names a node outside 1.." +
               std::to_string(h.nodeCount);
      mesh = SkinMesh{};
      return false;
    }
    // Node numbers keep their sign here, so take the magnitude before indexing the coordinates.
    mesh.elements.push_back({r.node1, r.node2, r.node3, h.thicknessFactor * r.thickness});
  }
  // Slot 0 is padding: node 1, read from g.nodes[0], lands in x[1].
  mesh.x.assign(g.nodes.size() + 1, 0.0);
  mesh.y = mesh.x;
  mesh.z = mesh.x;
  for (std::size_t i = 1; i <= g.nodes.size(); ++i) {
    const PartNodeRecord& r = g.nodes[i - 1];
    mesh.x[i] = h.coordinateFactor * r.x;
    mesh.y[i] = h.coordinateFactor * r.y;
    mesh.z[i] = h.coordinateFactor * r.z;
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
  if (!bReadSkinMesh(base + ".PG2", mesh, message)) return 1;
  const std::vector<ModelPrepRecord> records = pairSkinTriangles(mesh);
  // Written whole under a temporary name and then renamed, so a reader never meets a torn file.
  const std::string output = base + ".TKS";
  const std::string partial = output + ".part";
  // The rename is tried only after a successful write.
  if (!bWriteModelPrepRecords(partial, records) || std::rename(partial.c_str(), output.c_str()) != 0) {
    std::remove(partial.c_str());
    message = "cannot write " + output;
    return 1;
  }
  return 0;
}

}  // namespace modelprep
