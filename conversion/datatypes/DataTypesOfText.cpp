#include "datatypes/DataTypesOfText.h"

namespace tavrin::datatypes {

// Not yet: the declaration reader does not yet keep which records are the
// text's own.
csemantics::DeclarationsSummary appendDataTypes(Text&, const csemantics::DefinitionList&) { return {}; }

}  // namespace tavrin::datatypes
