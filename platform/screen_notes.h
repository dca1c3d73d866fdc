#pragma once
// What the console shows outside the PC's 80 x 25 screen, where the host terminal has room for
// it (beside the layout indicator): that Т's list runs, and which test. Script mode has no such
// place and gives none.
#include <string_view>

#include "platform/screen_places.h"

namespace velzor {

// Where the notes stand, counted as the screen's places are: on the row below the PC's screen when
// the terminal has one, else right of it past one blank column, one note a row.
inline constexpr ScreenPlace kNotesBelow{kScreenRows + 1, 1};
inline constexpr ScreenPlace kNotesBeside{1, kScreenColumns + 2};

class ScreenNotes {
 public:
  virtual ~ScreenNotes() = default;
  // The test that runs now, as "7=ЧАС" (code page 866); "" once the list has ended.
  virtual void testListMark(std::string_view cp866) = 0;
};

}  // namespace velzor
