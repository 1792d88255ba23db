// knitline stand-in: the weld-line program is not available here. The filling solvers start
// it at every end of filling with two argument words, a single blank and the part-geometry
// file path. This stand-in computes nothing: it appends one line with the words it was
// started with, each in brackets (so a blank word stays visible), to the file beside the job
// named after the part-geometry file with the extension ".knitline", and exits 0. Each start
// adds one line, so a test can count the starts.
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  const std::string geometry = argc > 1 ? argv[1] : "knitline";
  const std::string record = std::filesystem::path(geometry).replace_extension(".knitline").string();
  if (FILE* f = std::fopen(record.c_str(), "a")) {
    for (int i = 0; i < argc; ++i) std::fprintf(f, "%s[%s]", i ? " " : "", argv[i]);
    std::fprintf(f, "\n");
    std::fclose(f);
  }
  return 0;
}
