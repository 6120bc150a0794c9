// The program's own pager for a text file picked in the browser.
#pragma once

namespace vardeno {

// Shows BrowsePath + BrowseEntry page by page (23 lines); Enter goes on, Esc stops. The
// caller redraws afterwards.
void ListingViewer();

}  // namespace vardeno
