// A small SDK table for the C-semantics tests: a few macros, enumerators and
// types of each kind, as the generated table holds them.
#pragma once

#include "csemantics/SdkTable.h"

namespace tavrin::csemantics::test {

const SdkTable& testSdkTable();
const SdkTable& emptySdkTable();

}  // namespace tavrin::csemantics::test
