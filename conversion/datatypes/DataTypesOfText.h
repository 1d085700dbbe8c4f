// DataTypesOfText: the data types (.数据类型) of the structures and unions
// that a text declares with a body, in the groups the compiler takes.
#pragma once

#include "csemantics/CSemanticsConverter.h"
#include "csemantics/DefinitionReader.h"
#include "text/Text.h"

namespace tavrin::datatypes {

// Appends the data types of `read`'s own records to `out`, and says what
// became of each record.
csemantics::DeclarationsSummary appendDataTypes(Text& out, const csemantics::DefinitionList& read);

}  // namespace tavrin::datatypes
