#pragma once
// The screen as the web server sends it: a viewer's update (the runs of cells that differ from
// what that viewer was last sent, and the cursor), /screen.txt and /screen.json.
//
//   update  {"f":1,"u":[[ROW,COLUMN,ATTRIBUTE,"TEXT"],...],"c":[ROW,COLUMN]}
//           "f":1 only on the whole screen; "c" only when the cursor moved; rows and columns
//           count from 0; TEXT holds the cells' glyphs (UTF-8), all in ATTRIBUTE (0-255).
#include <string>

#include "platform/web_channel.h"

namespace velzor {

// The update from before to now ("" when nothing changed); before null: the whole screen.
std::string screenUpdateMessage(const ScreenState* before, const ScreenState& now);
// The 25 rows as {screen} prints them, without its closing line.
std::string screenText(const ScreenState& state);
// {"columns":80,"rows":25,"text":[25 rows of 80 glyphs],"attributes":[25 rows of 160 hex digits],
//  "cursor":{"row":R,"column":C}}
std::string screenJson(const ScreenState& state);

}  // namespace velzor
