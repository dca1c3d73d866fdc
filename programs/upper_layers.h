#pragma once
// What the core calls above itself, as this console carries it: every Console is made with it.
#include "core/console.h"

namespace velzor {

UpperLayers upperLayers();

}  // namespace velzor
