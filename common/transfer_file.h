#pragma once
// What the readers of the files passed between programs (flow results, part temperature,
// residual-stress profile) report besides the records: whether the file could be opened.
// Whether the record count fits the reader's mesh is the reading program's decision.
enum class TransferFileRead {
  Read,     // opened; the records read are returned
  Missing,  // the file does not exist or cannot be opened
};
