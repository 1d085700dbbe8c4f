// The conversion with the Windows SDK's table. Kept apart from the rest of
// the library, so that a program that passes its own table (the tests) does
// not need the generated table linked in.
#include "csemantics/CSemanticsConverter.h"

namespace tavrin::csemantics {

Conversion convertWithCSemantics(std::string_view source) {
  return convertWithCSemantics(source, windowsSdkTable());
}

}  // namespace tavrin::csemantics
