/*
 * Sends texts through the message functions and checks what lands on the console, in the report
 * and in the log-message file, all real files in a temporary folder. All tests but the last build
 * a Facility, which holds the paths and the open handles, and read the files back after the calls.
 * Calls that end the program run in a child process, so only what they leave in the files comes
 * back to the test. The last test catches the stop as an exception instead.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "message.h"
#include "test_support.h"

namespace {

using testsupport::readFile;

// Message files in a temporary folder with the console captured in a file.
struct Facility {
  // Members are initialised in declaration order: dir has to come before consolePath, whose
  // initialiser calls it.
  testsupport::TempDir dir;
  MessageFiles files;
  std::string consolePath = dir.file("console");
  Facility() {
    files.reportPath = dir.file("job.KD2");
    files.logMessagePath = dir.file("job.KLG2");
    files.console = std::fopen(consolePath.c_str(), "w");
  }
  // Tests may have closed the report already or never opened either file, so both calls must
  // accept a file that is not open. The console is closed last because a failed close of a message
  // file writes its fatal message there.
  ~Facility() {
    vCloseMessageFile(files);
    vCloseLogMessageFile(files);
    std::fclose(files.console);
  }
  // The console stays open and buffered during a test; without the flush the file could lack the
  // latest text.
  std::string console() {
    std::fflush(files.console);
    return readFile(consolePath);
  }
};

struct LevelCase {
  int level;
  const char* console;
  const char* report;
  const char* log;
};

TEST(MessageFacility, LevelDecidesWhereATextGoes) {
  const LevelCase cases[] = {
      {0, "t\n", "", ""},
      {1, "t\n", "<br>t\n", ""},
      {2, "", "t\n", ""},
      {-1, "", "<br>t\n", ""},
      {-2, "", "t\n", ""},
      {-3, "", "<br>t\n", ""},
      {100, "t\n", "", "t\n"},
      {3, "", "", ""},
      {-4, "", "", ""},
  };
  for (const auto& c : cases) {
    Facility f;
    // Levels -1 to -3 write into a report that is already open. Levels 1 and 2 start with it
    // closed and must open and close it themselves, which the null check below confirms.
    bool heldOpen = c.level <= -1 && c.level >= -3;
    if (heldOpen) vOpenMessageFile(f.files, FileOpenKind::Added);
    vLogMessage(f.files, c.level, "%s\n", "t");
    // -1 closes the report; -2 and -3 leave it open for the reader that owns it.
    EXPECT_EQ(f.files.reportFile != nullptr, c.level == -2 || c.level == -3) << c.level;
    vCloseMessageFile(f.files);
    EXPECT_EQ(f.console(), c.console) << c.level;
    EXPECT_EQ(readFile(f.files.reportPath), c.report) << c.level;
    EXPECT_EQ(readFile(f.files.logMessagePath), c.log) << c.level;
  }
}

// The warpage programs' levels: -3 reaches the console too, and 3 writes into the report the
// reader holds, which stays open; every other level is the common one.
TEST(MessageFacility, WarpageLevels) {
  const LevelCase cases[] = {
      {-3, "t\n", "<br>t\n", ""}, {3, "", "<br>t\n", ""},   {-2, "", "t\n", ""},
      {-1, "", "<br>t\n", ""},     {1, "t\n", "<br>t\n", ""}, {-4, "", "", ""},
  };
  for (const auto& c : cases) {
    Facility f;
    f.files.warpageLevels = true;
    // Level 1 has to open the report itself. Level -4 writes nowhere, so the file is never created
    // and the last check asks whether it exists.
    if (c.level != 1 && c.level != -4) vOpenMessageFile(f.files, FileOpenKind::Added);
    vLogMessage(f.files, c.level, "%s\n", "t");
    EXPECT_EQ(f.files.reportFile != nullptr, c.level == -2 || c.level == -3 || c.level == 3) << c.level;
    vCloseMessageFile(f.files);
    EXPECT_EQ(f.console(), c.console) << c.level;
    EXPECT_EQ(testsupport::fileExists(f.files.reportPath) ? readFile(f.files.reportPath) : "", c.report) << c.level;
  }
}

// While the report is held open, levels 1 and 2 must use the same handle and leave it open. A
// second handle would have its own buffer and position and could upset the order; a close would
// take the file from the later -3 text.
TEST(MessageFacility, MessagesWhileAReaderHoldsTheReportStayInOrder) {
  Facility f;
  vOpenMessageFile(f.files, FileOpenKind::New);
  vLogMessage(f.files, -2, "echo 1\n");
  vLogMessage(f.files, 1, "\n !! Error D1024 !!  Coinject settings exist, but core matrl. data not found\n");
  vLogMessage(f.files, 2, "plain\n");
  vLogMessage(f.files, -3, "echo 2\n");
  vCloseMessageFile(f.files);
  EXPECT_EQ(readFile(f.files.reportPath),
            "echo 1\n<br>\n !! Error D1024 !!  Coinject settings exist, but core matrl. data not found\n"
            "plain\n<br>echo 2\n");
}

TEST(MessageFacility, WithoutALogFileLevel100GoesIntoTheReport) {
  // Into the handle a stage holds open, at its place; else the report is opened for it.
  Facility f;
  f.files.level100ToReport = true;
  vOpenMessageFile(f.files, FileOpenKind::New);
  vLogMessage(f.files, -2, "echo\n");
  vLogMessage(f.files, 100, " ** Warning D4003 **\n");
  vLogMessage(f.files, -2, "more\n");
  vCloseMessageFile(f.files);
  // The report is closed by now, so it is opened for this one text, and in a way that keeps the
  // three lines already there.
  vLogMessage(f.files, 100, "closed\n");
  EXPECT_EQ(f.console(), " ** Warning D4003 **\nclosed\n");
  EXPECT_EQ(readFile(f.files.reportPath), "echo\n ** Warning D4003 **\nmore\nclosed\n");
  EXPECT_FALSE(testsupport::fileExists(f.files.logMessagePath));
}

// With this format the C library on Linux gives 1.00e+09; the message functions widen the exponent
// to three digits. The width of 4 adds no blanks, as the number is longer than that.
TEST(MessageFacility, EFormNumbersUseThreeExponentDigits) {
  Facility f;
  vLogMessage(f.files, 1, "      = %4.2le \n", 1.0e9);
  EXPECT_EQ(f.console(), "      = 1.00e+009 \n");
}

TEST(InternalSnprintf, CopiesOrTruncates) {
  Facility f;
  char dest[8];
  EXPECT_EQ(iInternalSnprintf(f.files, dest, sizeof dest, "%s", "abcdef"), 6);
  EXPECT_STREQ(dest, "abcdef");
  EXPECT_EQ(f.console(), "");
  // A text as long as the destination keeps length - 1 characters and reports length.
  EXPECT_EQ(iInternalSnprintf(f.files, dest, sizeof dest, "%s", "abcdefgh"), 8);
  EXPECT_STREQ(dest, "abcdefg");
  EXPECT_EQ(f.console(), " Warning: String too long in internal snprintf; truncated!\n");
}

TEST(InternalSnprintfDeathTest, TextBeyondTheWorkAreaIsFatal) {
  Facility f;
  char dest[8];
  // This limit does not depend on the destination: 1025 characters end the program, where 8
  // characters for the same 8 bytes were only cut.
  std::string huge(1025, 'x');
  EXPECT_EXIT(iInternalSnprintf(f.files, dest, sizeof dest, "%s", huge.c_str()), ::testing::ExitedWithCode(1),
              "");
  EXPECT_EQ(f.console(), "Fatal error in internal snprintf\nBuffer overrun\n");
}

TEST(MakeFileName, AcceptsBelow1024Characters) {
  Facility f;
  char dest[1024];
  std::string name(1023, 'n');
  EXPECT_EQ(vMakeFileName(f.files, dest, name.c_str(), "caller"), 1023);
  EXPECT_EQ(std::string(dest), name);
}

TEST(MakeFileNameDeathTest, A1024CharacterNameIsFatal) {
  Facility f;
  char dest[1024];
  std::string name(1024, 'n');
  vOpenMessageFile(f.files, FileOpenKind::New);
  // One character too many first brings the truncation warning and then the end of the run, since
  // a shortened name would be another file. The last argument only labels the caller in the report
  // note.
  EXPECT_EXIT(vMakeFileName(f.files, dest, name.c_str(), "vOpenMessageFile"), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(f.console(),
            " Warning: String too long in internal snprintf; truncated!\n"
            "Fatal error in vMakeFileName()\nQuality file name too long\n");
  // The report note is written, and kept, before the end.
  EXPECT_EQ(readFile(f.files.reportPath), "<br>Problem caused by call from vOpenMessageFile to vMakeFileName()\n");
}

TEST(MessageFacilityDeathTest, FatalPathKeepsWhatWasWritten) {
  Facility f;
  vOpenMessageFile(f.files, FileOpenKind::New);
  vLogMessage(f.files, -2, "written before the failure\n");
  EXPECT_EXIT(vFatalError(f.files, "place", "reason"), ::testing::ExitedWithCode(1), "");
  // Read while this process still has its own handle open: closing it first could flush its copy
  // of the text and hide a loss on the fatal path.
  EXPECT_EQ(readFile(f.files.reportPath), "written before the failure\n");
}

struct OpenFailureCase {
  bool log;
  FileOpenKind kind;
  const char* console;
};

TEST(MessageFacilityDeathTest, UnopenableFilesAreFatal) {
  const OpenFailureCase cases[] = {
      {false, FileOpenKind::New, "Fatal error in vOpenMessageFile\nCouldn't open message file for writing.\n"},
      {false, FileOpenKind::Added, "Fatal error in vOpenMessageFile\nCouldn't open added message file for writing.\n"},
      {true, FileOpenKind::New, "Fatal error in vOpenLogMessageFile\nCouldn't open message file for writing.\n"},
      {true, FileOpenKind::Added,
       "Fatal error in vOpenLogMessageFile\nCouldn't open added message file for writing.\n"},
  };
  for (const auto& c : cases) {
    Facility f;
    f.files.reportPath = f.dir.file("missing/job.KD2");
    f.files.logMessagePath = f.dir.file("missing/job.KLG2");
    EXPECT_EXIT(c.log ? vOpenLogMessageFile(f.files, c.kind) : vOpenMessageFile(f.files, c.kind),
                ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(f.console(), c.console);
  }
}

// A write that does not reach its file (here a full disk: the file is a link to /dev/full,
// which opens but refuses every write) is seen when the file is closed, and ends the run like
// a file that cannot be opened: the console says it.
TEST(MessageFacilityDeathTest, WritesThatFailAreFatal) {
  struct Case {
    const char* name;
    bool log;
    int level;
    bool heldOpen;  // written through the handle of a reader that holds the report open
    const char* place;
  };
  const Case cases[] = {
      {"report, level 1", false, 1, false, "vCloseMessageFile"},
      {"report, level 2", false, 2, false, "vCloseMessageFile"},
      {"report held open, level -2", false, -2, true, "vCloseMessageFile"},
      {"log-message file, level 100", true, 100, false, "vCloseLogMessageFile"},
  };
  for (const Case& c : cases) {
    Facility f;
    std::string& path = c.log ? f.files.logMessagePath : f.files.reportPath;
    ASSERT_EQ(::symlink("/dev/full", path.c_str()), 0);
    // Levels 1 and 100 reach the console before the failure is noticed, so their text precedes the
    // fatal message; 2 and -2 do not write there.
    const std::string shown = c.level == 2 || c.level == -2 ? "" : "t\n";
    // The report is opened in the child only. If this process held the handle, unwritten text
    // would fail again in the destructor of Facility and end the whole test program. Levels 1, 2
    // and 100 meet the failure inside vLogMessage, while -2 needs the explicit close.
    EXPECT_EXIT(
        {
          if (c.heldOpen) vOpenMessageFile(f.files, FileOpenKind::Added);
          vLogMessage(f.files, c.level, "t\n");
          if (c.heldOpen) vCloseMessageFile(f.files);
        },
        ::testing::ExitedWithCode(1), "")
        << c.name;
    EXPECT_EQ(f.console(), shown + "Fatal error in " + c.place + "\nCouldn't write message file '" + path + "'.\n")
        << c.name;
  }
}

TEST(MessageFacility, CodedStopUnwindsWithStatusOne) {
  try {
    vStopRun();
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_TRUE(stop.waitForKey);
  }
}

}  // namespace
