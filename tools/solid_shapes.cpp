/*
 * Makes box meshes of hexahedra, splits them into tetrahedra and writes the input files of a solid
 * warpage job. Node and cell numbers run from 1 in storage order, and the cell count in the header
 * is set whenever the cells are built anew. writeSolidJob writes the plain example job first, then
 * its own material, mesh and result files under the same base path, and throws when one of these
 * cannot be written.
 */
#include "solid_shapes.h"

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "example_job.h"
#include "format.h"
#include "part_temperature_file.h"
#include "platform.h"
#include "residual_stress_profile.h"

namespace examplejob {

SolidMesh hexahedronBox(double lx, double ly, double lz, int nx, int ny, int nz, bool mirrored) {
  SolidMesh mesh;
  // Matches the order in which the nodes are pushed. With nx = 16 and ny = 8 a layer has 17 * 9 =
  // 153 nodes, so the second layer starts at node 154.
  auto node = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        mesh.nodes.push_back({node(i, j, k), lx * i / nx, ly * j / ny, lz * k / nz, 0, {}});
  int number = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        SolidCellRecord c;
        c.number = ++number;
        c.type = kSolidHexaType;
        const std::array<int, 8> up = {node(i, j, k),         node(i + 1, j, k),         node(i + 1, j + 1, k),
                                       node(i, j + 1, k),     node(i, j, k + 1),         node(i + 1, j, k + 1),
                                       node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        // Exchanging 1 with 3 and 5 with 7 reverses both faces but leaves nodes 0 and 6, the
        // diagonal used for splitting, in place.
        if (mirrored)
          c.nodes = {up[0], up[3], up[2], up[1], up[4], up[7], up[6], up[5]};
        else
          c.nodes.assign(up.begin(), up.end());
        c.material = 1;
        mesh.cells.push_back(c);
      }
  mesh.header.cellCount = number;
  return mesh;
}

SolidMesh splitIntoTetrahedra(const SolidMesh& mesh) {
  // Six tetrahedra (0, a, b, 6) around the diagonal 0-6, a and b going round it over the other
  // nodes; in this order (a - 0) x (b - 0) . (6 - 0) > 0 on a positive hexahedron.
  static constexpr int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                      {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  // The copy brings along the title, header and nodes, as splitting adds no nodes; only the cells
  // are replaced.
  SolidMesh out = mesh;
  out.cells.clear();
  int number = 0;
  for (const SolidCellRecord& c : mesh.cells) {
    if (c.type != kSolidHexaType) {
      SolidCellRecord kept = c;
      // Numbers run on across both kinds: a hexahedron followed by a tetrahedron gives cells 1 to
      // 6 and then 7.
      kept.number = ++number;
      out.cells.push_back(kept);
      continue;
    }
    for (const auto& t : kTets) {
      SolidCellRecord tet;
      tet.number = ++number;
      tet.type = kSolidTetraType;
      tet.material = c.material;
      tet.nodes = {c.nodes[t[0]], c.nodes[t[1]], c.nodes[t[2]], c.nodes[t[3]]};
      out.cells.push_back(tet);
    }
  }
  out.header.cellCount = number;
  return out;
}

SolidMesh exampleSolidMesh() {
  SolidMesh mesh = hexahedronBox(4.0, 2.0, 0.2, 16, 8, 4);
  mesh.title = "/* Example part: closed thin box 4 x 2 x 0.2 cm, solid model of hexahedra */";
  return mesh;
}

}  // namespace examplejob

namespace examplejob {

std::string solidMaterialDataText() {
  std::string material = materialDataText();
  // Cuts from this heading to the end, before the copy below, so that only the polymer data is
  // doubled. Both headings must be present, since a failed find makes erase or substr throw.
  material.erase(material.find("[Mold_Material]"));
  std::string second = material.substr(material.find("[First_Kind]"));
  // The copy begins with its heading, so replacing from position 0 renames just that.
  second.replace(0, std::string("[First_Kind]").size(), "[Second_Kind]");
  return material + second + mouldCoolantMaterialText();
}

void writeSolidJob(const std::string& basePath, double stressDynCm2, double partCelsius) {
  writeJob(basePath);
  const std::string material = solidMaterialDataText();
  if (!bWriteWholeFile(basePath + ".MAL", material.data(), material.size()))
    throw std::runtime_error("cannot write " + basePath + ".MAL");
  const std::string mesh = strSolidMeshText(exampleSolidMesh());
  if (!bWriteWholeFile(basePath + ".PG23", mesh.data(), mesh.size()))
    throw std::runtime_error("cannot write " + basePath + ".PG23");
  const ShellShape shape = exampleShape();
  std::vector<InMoldStressRecord> stress;
  std::vector<double> temperature;
  for (size_t k = 0; k < shape.elements.size(); ++k) {
    InMoldStressRecord r;
    r.element = static_cast<long>(k + 1);
    // A runner gets no stress but still takes a record and a temperature, keeping entry k in step
    // with element k + 1.
    if (shape.elements[k].node3 > 0) {
      r.resultant1 = r.resultant2 = stressDynCm2;
      r.flow = {1, 0, 0};
      r.cross = {0, 1, 0};
      r.normal = {0, 0, 1};
    }
    stress.push_back(r);
    temperature.push_back(partCelsius + kPartTemperatureOffset);
  }
  // The second file is not attempted when the first fails, and both failures raise the same error.
  if (!bWriteResidualStressProfile(basePath + ".RS2", stress) || !bWritePartTemperature(basePath + ".PT2", temperature))
    throw std::runtime_error("cannot write the process results of " + basePath);
}

}  // namespace examplejob
