#include "programs/register_entry.h"

#include "core/console.h"

namespace velzor {

void registerEntryLine(Console&) {}

}  // namespace velzor
