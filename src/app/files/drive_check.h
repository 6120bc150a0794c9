// Making sure a drive can be used before it is listed or written: the probe file with its
// busy marker, the disk-error dialog, and the little list of drives to choose from. All
// three block and report through Proceed.
#pragma once

#include <string_view>

namespace vardeno {

// The dialog's words for an I/O result code.
std::string_view DiskErrorText(int code);

// Proceed 3 when the drive of `letter` is usable (any character that is no letter passes
// at once), 0 when the user gave up. A drive chosen in the dialog is the one tested then,
// and BrowsePath holds its root.
void CheckDrive(char letter);

// Names the drive and the error; Proceed 0 to give up, non-zero to test again. "Skift
// drev" (not while NoDriveChange is 1) runs ChooseDrive and points ProbeName at that drive.
void DiskErrorDialog(std::string_view driveText, int code);

// BrowsePath becomes the chosen drive's root ("a:\" to "g:\" or a typed letter), Proceed 1;
// Esc leaves Proceed 0 and BrowsePath as it was.
void ChooseDrive();

}  // namespace vardeno
