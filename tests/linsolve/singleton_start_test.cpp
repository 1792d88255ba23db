// The programs are started on their own, never by an MPI launcher, on machines without ssh
// or rsh and with whatever environment the user has. A program that solves through this
// layer must then start MPI by itself, silently, with no variable set from outside.
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

TEST(SamgSingletonStart, SolvesSilentlyWithAnEmptyEnvironment) {
  testsupport::TempDir dir;
  const std::string program = testsupport::binaryPath("tests/linsolve/linsolve_singleton_probe");
  const std::string outPath = dir.file("out");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  std::string name = program;
  char* argv[] = {name.data(), nullptr};
  char* envp[] = {nullptr};  // no PATH, no HOME, no MPI or hwloc settings
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(testsupport::readFile(outPath), "");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
