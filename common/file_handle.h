#pragma once
// An open C file that is closed when its owner goes out of scope, also when a coded stop
// unwinds through the reader that opened it.
#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(FILE* file) const {
    if (file) std::fclose(file);
  }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;
