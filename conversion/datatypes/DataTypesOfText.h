// DataTypesOfText: the data types (.数据类型) of the structures and unions
// that a text declares with a body, in the groups the compiler takes.
//
//   typedef struct _ITEM { char c; WCHAR name[2]; POINT pt; } ITEM;
//     -> .数据类型 POINT, , POINT；sizeof 8            (the SDK's, written first)
//            .成员 x, 整数型, , , LONG
//            .成员 y, 整数型, , , LONG
//        .数据类型 ITEM, , struct _ITEM；sizeof 16
//            .成员 c, 字节型, , , char
//            .成员 填充1, 字节型, , "1"
//            .成员 name, 短整数型, , "2", WCHAR [2]
//            .成员 填充2, 字节型, , "2"
//            .成员 pt, POINT, , , POINT
//
// Each record of the text with a layout gives one data type, named by its
// typedef name where it has one and by its tag otherwise, with the C name,
// its size and the comment on its line in the remark. Its members lie where
// the compiler puts them (MemberPlan.h): fillers in the holes, bit-fields by
// their storage units, union alternatives as one member, anonymous members
// flattened into their owner. A member of a record type refers to that
// record's data type, which comes first: a record of the text's own, one
// that no name of its own names under a name made of its owner's and the
// member's (ITEM_u), or a record of the SDK's that the text does not declare.
// Names that Easy Language would refuse are made legal (EasyName.h), with the
// C name in the remark. A record without a layout here (a member of an
// incomplete or unknown type, a packing that may not be the compiler's) is
// not written, and the summary counts it under its reason: never a size or
// an offset that is not the compiler's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "csemantics/CSemanticsConverter.h"
#include "csemantics/DefinitionReader.h"
#include "text/Text.h"

namespace tavrin::datatypes {

class DataTypesWriter;

// The data types of one text, written into one group: the text's own
// records first, then, as DLL commands ask for them, the SDK's records that
// their parameters pass by address. `read` must have kept its records
// (KeptDeclarations::records); without them, only the SDK's are written.
class DataTypesOfText {
 public:
  DataTypesOfText(Text& out, const csemantics::DefinitionList& read);
  ~DataTypesOfText();
  DataTypesOfText(const DataTypesOfText&) = delete;
  DataTypesOfText& operator=(const DataTypesOfText&) = delete;

  // Writes the text's own records.
  void writeRecords();
  // The name of the data type of the record `type`, written now if it is
  // the SDK's and was not yet; none where no data type lays it out.
  [[nodiscard]] std::optional<std::string> dataTypeOf(csemantics::DeclaredTypes::Id type);
  [[nodiscard]] const csemantics::DeclarationsSummary& summary() const;

 private:
  std::unique_ptr<DataTypesWriter> writer_;
};

}  // namespace tavrin::datatypes
