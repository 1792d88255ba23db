#include "example_job.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace examplejob {

namespace {

void writeText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << text;
}

// The model-processing program goes where the shell programs start it from: the modelprep
// folder of the install tree, under the program file name the solvers use.
void copyModelPrep(const std::string& installDir, const std::string& toolsBinaryDir) {
  namespace fs = std::filesystem;
  const fs::path program = fs::path(toolsBinaryDir) / "modelprep";
  if (!fs::exists(program)) return;
  const fs::path folder = fs::path(installDir) / "Software/R-Ivuru/modelprep";
  fs::create_directories(folder);
  fs::copy_file(program, folder / "modelprep.exe", fs::copy_options::overwrite_existing);
}

}  // namespace

std::string computeDataText() { return "[Fhld_ComputeData]\n"; }

std::string processDataText() { return "[Fhld_ProcessData]\n"; }

std::string materialDataText() { return "[First_Kind]\n"; }

void writeInstallTree(const std::string& installDir, const std::string& toolsBinaryDir) {
  writeText(installDir + "Standard/File.CPU", computeDataText());
  if (!toolsBinaryDir.empty()) copyModelPrep(installDir, toolsBinaryDir);
}

void writeJob(const std::string& basePath) {
  writeText(basePath + ".CPU", computeDataText());
  writeText(basePath + ".PRC", processDataText());
  writeText(basePath + ".MAL", materialDataText());
}

}  // namespace examplejob
