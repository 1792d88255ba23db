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

}  // namespace

std::string computeDataText() { return "[Fhld_ComputeData]\n"; }

std::string processDataText() { return "[Fhld_ProcessData]\n"; }

std::string materialDataText() { return "[First_Kind]\n"; }

void writeInstallTree(const std::string& installDir, const std::string& /*toolsBinaryDir*/) {
  writeText(installDir + "Standard/File.CPU", computeDataText());
}

void writeJob(const std::string& basePath) {
  writeText(basePath + ".CPU", computeDataText());
  writeText(basePath + ".PRC", processDataText());
  writeText(basePath + ".MAL", materialDataText());
}

}  // namespace examplejob
