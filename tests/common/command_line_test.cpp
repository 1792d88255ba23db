#include <gtest/gtest.h>

#include "command_line.h"

namespace {

struct CommandLineCase {
  std::vector<std::string> words;
  bool hasBaseMarker;
  std::string baseName;
  std::string installDirectory;
  int packOnly;
  int cpuRequest;
};

TEST(CommandLine, SplitsWordsAtTheMarkers) {
  const CommandLineCase cases[] = {
      {{"/w/job", "1@", "/opt/sim/", "2@"}, true, "/w/job", "/opt/sim/", 0, 0},
      {{"/w/job", "1@", "/opt/sim/", "2@", "-p", "-cpu", "4"}, true, "/w/job", "/opt/sim/", 1, 4},
      {{"/w/my", "job", "1@", "/opt/my", "sim/", "2@"}, true, "/w/my job", "/opt/my sim/", 0, 0},
      // "-p" counts only right after "2@".
      {{"/w/job", "1@", "/opt/", "2@", "-cpu", "2", "-p"}, true, "/w/job", "/opt/", 0, 2},
      {{"-p", "/w/job", "1@", "/opt/", "2@"}, true, "-p /w/job", "/opt/", 0, 0},
      // Without "2@" the first word is tested.
      {{"-p", "/w/job", "1@", "/opt/"}, true, "-p /w/job", "/opt/", 1, 0},
      // The last marker counts.
      {{"a", "1@", "b", "1@", "c", "2@", "d", "2@"}, true, "a 1@ b", "c 2@ d", 0, 0},
      // "-cpu" before "2@" still sets the request but stays part of the path.
      {{"/w/job", "1@", "/opt/", "-cpu", "3", "2@"}, true, "/w/job", "/opt/ -cpu 3", 0, 3},
      // Before "1@" it joins the base path, and still sets the request.
      {{"job", "-cpu", "4", "1@", "/opt/", "2@"}, true, "job -cpu 4", "/opt/", 0, 4},
      // An unusable request asks for the maximum.
      {{"j", "1@", "i/", "2@", "-cpu"}, true, "j", "i/", 0, 0},
      {{"j", "1@", "i/", "2@", "-cpu", "-3"}, true, "j", "i/", 0, 0},
      {{"j", "1@", "i/", "2@", "-cpu", "many"}, true, "j", "i/", 0, 0},
      {{"j", "1@", "i/", "2@", "-cpu", "0"}, true, "j", "i/", 0, 0},
      // Without "1@" the base path is empty and every word before "2@" is the install folder.
      {{"/opt/", "2@"}, false, "", "/opt/", 0, 0},
      {{}, false, "", "", 0, 0},
      // The channel network solver's words: base path, "1@", then only "-cpu".
      {{"job", "1@", "-cpu", "4"}, true, "job", "-cpu 4", 0, 4},
      {{"my", "job", "1@"}, true, "my job", "", 0, 0},
      {{"job", "1@", "-cpu"}, true, "job", "-cpu", 0, 0},
  };
  for (const auto& c : cases) {
    CommandLine cl = parseCommandLine(c.words);
    std::string label = ::testing::PrintToString(c.words);
    EXPECT_EQ(cl.hasBaseMarker, c.hasBaseMarker) << label;
    EXPECT_EQ(cl.baseName, c.baseName) << label;
    EXPECT_EQ(cl.installDirectory, c.installDirectory) << label;
    EXPECT_EQ(cl.packOnly, c.packOnly) << label;
    EXPECT_EQ(cl.cpuRequest, c.cpuRequest) << label;
  }
}

}  // namespace
