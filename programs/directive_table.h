#pragma once
// The DirectiveTable: every directive by name, in the order in which the dispatcher tries them.
#include <span>

#include "core/directive_row.h"

namespace velzor {

std::span<const DirectiveRow> directiveTable();

}  // namespace velzor
