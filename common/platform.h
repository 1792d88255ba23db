#pragma once
// The operating-system services the programs use, behind small functions of our own.
//
// The services that cost real time or start other programs (sleep, the process clock,
// starting a program, the single-key wait) are reached through a `Platform` value held by
// each run, so that unit tests can put doubles in their place: a retry loop then costs no
// real time and a test can record which program would have been started.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct Platform {
  // Pauses the calling thread for the given number of milliseconds.
  std::function<void(int milliseconds)> sleepMs;
  // Milliseconds of the process clock. Elapsed (wall) time since the process started: the
  // CPU-time line of the reports shows the time the run took, not the time summed over
  // the threads of the parallel loops.
  std::function<long long()> clockMs;
  // Starts `program` with the argument words (the program's own name first, as in argv)
  // and waits for it; returns its exit status, or -1 when it could not be started. Never
  // through a shell, so no word of a path can change what is run.
  std::function<int(const std::string& program, const std::vector<std::string>& argv)> runProgram;
  // The single-key wait after a coded error: reads one character from standard input;
  // returns at once at end of input.
  std::function<int()> readKey;
};

// The real services of this machine.
Platform makeSystemPlatform();

// Path of the running executable; empty when it cannot be found.
std::string sExecutablePath();
// Modification time of a file in local time, formatted "%d/%d/%d %d:%d" (year, month, day,
// hour, minute, no leading zeros); empty when the file's status cannot be read.
std::string sFileModificationTime(const std::string& path);
// Current local date and time in the 24-character calendar form "Sat Dec 19 03:37:26 2026".
std::string sLocalDateTime();
int iProcessorCount();
// Maximum thread count of the OpenMP run time.
int iMaxThreadCount();
bool bFileExists(const std::string& path);
// Deletes a file; a missing file is no error.
void vDeleteFile(const std::string& path);
// Writes `bytes` as the whole content of `path`: into "<path>.part", renamed over `path` once
// it is written in full. Returns false when the file cannot be written in full; `path` then
// keeps what it held (or stays absent) and no ".part" file is left.
bool bWriteWholeFile(const std::string& path, const void* bytes, size_t size);
// Starts a program with an argument vector (posix_spawn, no shell) and waits for it.
int iSpawnAndWait(const std::string& program, const std::vector<std::string>& argv);

// Reads a whole file into `bytes`; false when it cannot be opened or read, or is no regular
// file (a device or a pipe, which may never end).
bool bReadWholeFile(const std::string& path, std::string& bytes);

// Whether an open of a file with `mode` that failed with `error` would fail again however long
// one waits (a folder in the way, a missing folder of a file to be created).
bool bOpenFailureIsLasting(int error, const char* mode);

// Opens `path` with `mode`, trying up to `attempts` times with `intervalMs` between the
// tries (the front end may still be writing the file when a program starts). Returns
// nullptr when every attempt failed, at once when the failure is a lasting one.
FILE* pOpenWithRetry(const Platform& platform, const std::string& path, const char* mode,
                     int attempts, int intervalMs);
