// The conversion with the Windows SDK's table. Kept apart from the rest of
// the library, so that a program that passes its own table (the tests) does
// not need the generated table linked in.
#include "csemantics/CSemanticsConverter.h"

namespace tavrin::csemantics {

Conversion convertWithCSemantics(std::string_view source, std::string_view prelude, const HeaderSearch* headers,
                                 std::string_view sourcePath, const DeclarationsUse& alsoUse, bool keepFunctions) {
  return convertWithCSemantics(source, windowsSdkTable(), 0, prelude, headers, sourcePath, alsoUse, keepFunctions);
}

}  // namespace tavrin::csemantics
