/*
 * Bundles the directive table and the two register-entry handlers for the core.
 */
#include "programs/upper_layers.h"

#include "programs/directive_table.h"
#include "programs/register_entry.h"

namespace velzor {

UpperLayers upperLayers() { return {directiveTable(), handleEntryLine, redrawOpenEntry}; }

}  // namespace velzor
