#pragma once
// What the readers of the files passed between programs (flow results, part temperature,
// residual-stress profile, cooling part temperature) report besides the records: whether the
// file could be opened, and for the cooling part temperature whether its title held.
// Whether the record count fits the reader's mesh is the reading program's decision.
enum class TransferFileRead {
  Read,     // opened; the records read are returned
  Missing,  // the file does not exist or cannot be opened
  FellBack, // the cooling part temperature's title block is damaged: nothing read, the caller
            // takes the filling solver's temperatures
};
