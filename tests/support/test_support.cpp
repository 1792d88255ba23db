/*
 * Gives the tests their file, byte-decoding and process helpers on top of POSIX calls. A program
 * run builds on the rest: runProgram opens a TempDir for the redirected streams, feeds standard
 * input through writeFile, polls the child until it ends and reads the output back before the
 * folder goes. A temporary folder that can't be created or an absent fixture text throws, while a
 * failed spawn comes back as a result with exit status -1 and signal 0. readFile gives an empty
 * string for a file it can't open, so only fileExists tells that from an empty file.
 */
#include "test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

// Longest a program run of a test may take (the sanitizer build included).
constexpr int kProgramTimeLimitSeconds = 600;

int int32At(const std::string& bytes, std::size_t at) {
  std::uint32_t u = 0;
  // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended into the
  // higher bits. Bytes 01 02 00 00 give 1 + 2 * 256 = 513; at() throws when fewer than four bytes
  // remain.
  for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + k))) << (8 * k);
  return static_cast<int>(u);
}

double float64At(const std::string& bytes, std::size_t at) {
  std::uint64_t u = 0;
  for (int k = 0; k < 8; ++k) u |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes.at(at + k))) << (8 * k);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mouldsim-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X in place, so it needs a writable,
  // null-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string capturedText(FILE* capture) {
  std::fflush(capture);
  std::rewind(capture);
  std::string text;
  // c is an int so that a byte 0xFF stays distinct from EOF. Reading ends at the end of the file,
  // where later writes then continue.
  for (int c; (c = std::fgetc(capture)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("fixture text lacks: " + from);
  return text.replace(at, from.size(), to);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string binaryPath(const std::string& relative) {
  return std::string(MOULDSIM_BINARY_DIR) + "/" + relative;
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& input) {
  TempDir io;
  std::string inPath = io.file("stdin");
  std::string outPath = io.file("stdout");
  writeFile(inPath, input);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // This must follow the opening of 1: standard error then shares that file and its offset, so the
  // two streams don't overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

  std::vector<std::string> words;
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, which must stay unchanged until the spawn.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ProgramResult result;
  if (rc != 0) {
    result.out = "spawn failed";
    return result;
  }
  // A run that outlives its time limit is killed, so a hang fails its test (as a signal) instead
  // of blocking the whole test run.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kProgramTimeLimitSeconds);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The blocking wait reaps the killed child and fills status, so the result reports SIGKILL.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = readFile(outPath);
  return result;
}

}  // namespace testsupport
