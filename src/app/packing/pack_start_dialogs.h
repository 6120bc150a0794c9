// The questions Start of the Pack pull-down asks before an archiver runs: are files chosen,
// is the root directory to be packed (Zip, Arj, Rar), and how the others treat
// sub-directories.
#pragma once

#include <string_view>

namespace vardeno {

// 'V' to go on (the caller looks at Proceed), 'B' when the user edited FromDir and the mask is
// to be checked again. A mask with a dot passes without a question.
char CheckFileMask();

// "Ingen filer er valgt!": Proceed 2 go on anyway, 1 FromDir was edited, 0 cancelled.
void NoFilesDialog();
// The help beside that dialog, with the explanation of the highlighted answer.
void NoFilesHelp(std::string_view explanation);

// Writes the root-directory switch for Zip, Arj or Rar; Esc clears Proceed (and still writes
// the switch of the first answer).
void RootChoiceDialog();

// The notice for the other archivers, `name` being their short name; Proceed 1 or 0.
void SubdirNotice(std::string_view name);

}  // namespace vardeno
