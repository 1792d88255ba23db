#pragma once
// The row machinery of the input sweeps: a row names a file of the example job (or of its
// install tree, or a file that a first run writes), an edit of that file, and the outcome the
// program must show. The filling, cooling and warpage sweeps share it, each with its own table.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "job_fixture.h"

namespace sweep {

using testsupport::readFile;
using testsupport::writeFile;

// `text` with the first `from` replaced by `to`.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("sweep fixture lacks: " + from);
  return text.replace(at, from.size(), to);
}

// `text` up to, not including, `mark`: a file cut short there.
inline std::string cutBefore(const std::string& text, const std::string& mark) {
  const size_t at = text.find(mark);
  if (at == std::string::npos) throw std::logic_error("sweep fixture lacks: " + mark);
  return text.substr(0, at);
}

using Edit = std::function<std::string(const std::string&)>;

inline Edit replace(const std::string& from, const std::string& to) {
  return [=](const std::string& text) { return replaced(text, from, to); };
}
inline Edit cut(const std::string& mark) {
  return [=](const std::string& text) { return cutBefore(text, mark); };
}

// Little-endian values written over a byte image at an offset.
template <class T>
Edit put(std::size_t at, T value) {
  return [=](const std::string& bytes) {
    std::string out = bytes;
    if (at + sizeof value > out.size()) throw std::logic_error("sweep fixture too short");
    std::memcpy(out.data() + at, &value, sizeof value);
    return out;
  };
}

// The files a row can change: a job file by its extension, an install table by name, or a
// file that a first, unchanged run of the job writes (the shell-model cache, the
// model-processing output), changed before the run that the row checks.
// A row can also put a folder in the place of a job file (`Folder`: the edit is not used), as a
// disk that refuses the file would, or a link to /dev/full (`FullDisk`), which opens but fails
// every write as a full disk does; or replace the weld-line program of the install tree, which
// the run starts at the end of the fill, by the shell script `edit("")` (`WeldLineProgram`).
// `Absent` removes the job file (the edit is not used).
enum class Target { Job, LabelTable, UnitTable, Written, Folder, FullDisk, WeldLineProgram, Absent };

struct FileEdit {
  Target target;
  std::string extension;  // job file: ".CPU", ".PRC", ".MAL", ".WL2", ".BC2", ...
  Edit edit;
};

struct SweepRow {
  const char* name;
  Target target;
  const char* extension;
  Edit edit;
  int status;                        // 1: a fault that stops the run; 0: the run completes
  std::string console;               // a text the console must show; <base> is the job's base path
  std::string report = "";           // a text the report must show ("" for none)
  std::vector<FileEdit> others = {};  // edits of further files the fault needs
  const char* afterFile = nullptr;    // a job file that must hold `afterText` after the run
  std::string afterText = "";
};

inline const std::string kCompleted = "Analysis is Completed";

inline void vApply(const JobFixture& job, const FileEdit& row) {
  switch (row.target) {
    case Target::Absent:
      std::filesystem::remove(job.path(row.extension));
      return;
    case Target::Folder:
      std::filesystem::create_directories(job.path(row.extension));
      return;
    case Target::FullDisk:
      if (::symlink("/dev/full", job.path(row.extension).c_str()) != 0) throw std::logic_error("no link to /dev/full");
      return;
    case Target::WeldLineProgram: {
      const std::string path = job.install + "Software/R-Ivuru/Weld/knitline.exe";
      std::filesystem::remove(path);
      writeFile(path, row.edit(""));
      ::chmod(path.c_str(), 0755);
      return;
    }
    case Target::LabelTable:
      examplejob::writeLabelTable(job.install, row.edit(examplejob::labelTableText()));
      return;
    case Target::UnitTable: {
      const std::string path = job.install + "Standard/Unit.STD";
      writeFile(path, row.edit(readFile(path)));
      return;
    }
    case Target::Written:
      if (!testsupport::fileExists(job.path(row.extension)) && job.run().exitStatus != 0)
        throw std::logic_error("the unchanged job does not run");
      [[fallthrough]];
    case Target::Job: {
      const std::string path = job.path(row.extension);
      // The example job has no mould-wall temperature file: the sweep starts from a cooling
      // run's file of the right count.
      std::string text = testsupport::fileExists(path)
                             ? readFile(path)
                             : examplejob::wallTemperatureText(examplejob::geometryElementCount(), 50.0);
      writeFile(path, row.edit(text));
      return;
    }
  }
}

inline std::string withBase(std::string text, const std::string& base) {
  for (size_t at; (at = text.find("<base>")) != std::string::npos;) text.replace(at, 6, base);
  return text;
}

// A "nan" or "inf" standing as a number, as printf writes a value that is not finite.
inline bool bHoldsNonFinite(const std::string& text) {
  static const std::regex word("(^|[\\s=|(,])[-+]?(nan|inf)([\\s|),]|$)", std::regex::icase);
  return std::regex_search(text, word);
}


// Where element 1 of the example's shell-model cache begins: a 46-byte header and 31 nodes of
// 34 bytes; elements take 76 bytes (node 3 at +13, thickness at +26, pair class at +59).
inline constexpr std::size_t kCacheElement1 = 46 + 34 * 31;

// What every row's run must show: no signal, the row's exit status, its console texts in this
// order, and no report of the sanitizers.
inline void vExpectRowRun(const testsupport::ProgramResult& r, const std::string& name, int status,
                          const std::vector<std::string>& console) {
  EXPECT_EQ(r.signal, 0) << name;
  EXPECT_EQ(r.exitStatus, status) << name << "\n" << r.out;
  std::size_t at = 0;
  for (const std::string& text : console) {
    const std::size_t found = r.out.find(text, at);
    EXPECT_NE(found, std::string::npos) << name << ": " << text << "\n" << r.out;
    if (found != std::string::npos) at = found + 1;
  }
  EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << name;
  EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << name;
}

}  // namespace sweep
