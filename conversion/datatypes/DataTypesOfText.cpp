#include "datatypes/DataTypesOfText.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "csemantics/SdkRecordTypes.h"
#include "csemantics/ValueFormatter.h"
#include "datatypes/DataTypeWriter.h"
#include "datatypes/EasyName.h"
#include "datatypes/EasyType.h"
#include "datatypes/MemberPlan.h"

namespace tavrin::datatypes {
namespace {

using csemantics::DeclaredTypes;
using csemantics::LaidType;
using csemantics::RecordOfText;
using Id = DeclaredTypes::Id;

// Why a record gives no data type, as the summary line counts it.
constexpr std::string_view kLayoutNotKnown = "layout not known";
constexpr std::string_view kCompilersDiffer = "compilers differ";
constexpr std::string_view kNoName = "no name";

}  // namespace

// Writes the data types of a text's records, each record once, a data type
// that a member uses before the one that uses it.
class DataTypesWriter {
 public:
  DataTypesWriter(Text& out, const csemantics::DefinitionList& read)
      : out_(out), read_(read), types_(read.types()), records_(read.records()) {
    for (std::size_t i = 0; i < records_.size(); ++i) byType_.emplace(records_[i].type, i);
  }

  [[nodiscard]] const csemantics::DeclarationsSummary& summary() const { return summary_; }

  // The data type of the record `type`: the text's, as written; the SDK's,
  // written now if it was not.
  std::optional<std::string> dataTypeOf(Id type) {
    if (const auto done = written_.find(type); done != written_.end()) return done->second;
    const LaidType laid = types_.laid(type);
    if (laid.kind != LaidType::Kind::Record || laid.compilersDiffer || laid.size == 0) return std::nullopt;
    return sdkDataType(laid, 0);
  }

  void run() {
    for (const RecordOfText& record : records_) {
      // A record with neither tag nor typedef name inside another is its
      // owner's to write: flattened, or under a name made of the member's.
      if (record.nested && record.tag.empty()) continue;
      if (written_.contains(record.type)) continue;
      std::string cName;
      std::string_view easyName;
      if (!record.typedefNames.empty()) {
        easyName = record.typedefNames.front();
        cName = record.tag.empty() ? record.typedefNames.front() : keyword(record) + " " + record.tag;
      } else if (!record.tag.empty()) {
        easyName = record.tag;
        cName = keyword(record) + " " + record.tag;
      } else {
        summary_.countNotWritten(kNoName);
        continue;
      }
      if (const std::optional<std::string_view> why = write(record, easyName, cName)) summary_.countNotWritten(*why);
    }
  }

 private:
  std::string keyword(const RecordOfText& record) const {
    const std::optional<DeclaredTypes::RecordFacts> facts = types_.recordFacts(record.type);
    return facts && facts->isUnion ? "union" : "struct";
  }

  // What a member's type is in a data type.
  struct MemberType {
    std::string name;
    std::uint64_t elementSize = 0;
    std::vector<std::uint64_t> dimensions;
  };

  // Writes `record` as the data type `easyName` (made legal and unique
  // here); the reason it is not written otherwise.
  std::optional<std::string_view> write(const RecordOfText& record, std::string_view easyName,
                                        const std::string& cName) {
    const std::optional<DeclaredTypes::RecordFacts> facts = types_.recordFacts(record.type);
    if (!facts || !facts->laidOut || facts->size == 0) {
      return types_.laid(record.type).compilersDiffer ? kCompilersDiffer : kLayoutNotKnown;
    }
    // The name is taken before the members are planned, so that a data type
    // that a member makes cannot take it.
    const EasyNames::Taken name = names_.take(easyName);
    written_.emplace(record.type, name.name);
    std::vector<CMember> members;
    if (!flatten(record, name.name, cName, members)) {
      written_.erase(record.type);
      return kLayoutNotKnown;
    }
    const std::string size = "sizeof " + std::to_string(facts->size);
    const Text remark = csemantics::joinRemarks({cName, size, read_.commentAt(record.place)});
    appendDataType(out_, name.name, remark, planMembers(members, facts->size));
    ++summary_.written;
    return std::nullopt;
  }

  // The C members of `record`, those of its anonymous members in their
  // place, each named as Easy Language takes it.
  bool flatten(const RecordOfText& record, const std::string& owner, const std::string& ownerCName,
               std::vector<CMember>& into) {
    EasyNames memberNames;
    struct Open {
      const RecordOfText* record;
      std::size_t next;
      std::uint64_t base;
    };
    // An explicit stack: anonymous members nest as deep as the declarations did.
    std::vector<Open> open{{&record, 0, 0}};
    while (!open.empty()) {
      Open& top = open.back();
      const std::optional<DeclaredTypes::RecordFacts> facts = types_.recordFacts(top.record->type);
      if (!facts || top.next == facts->memberCount) {
        open.pop_back();
        continue;
      }
      const std::size_t index = top.next++;
      const DeclaredTypes::MemberFacts member = types_.memberFacts(top.record->type, index);
      const std::uint64_t offset = top.base + member.offset;
      const RecordOfText::Member* spelled =
          index < top.record->members.size() ? &top.record->members[index] : nullptr;
      if (member.isBitField && member.width == 0) continue;  // it only aligns what follows
      if (member.name.empty() && !member.isBitField) {
        const auto inner = byType_.find(member.type);
        if (inner == byType_.end()) return false;
        open.push_back({&records_[inner->second], 0, offset});
        continue;
      }
      CMember out;
      out.offset = offset;
      out.isBitField = member.isBitField;
      out.width = member.width;
      std::string cNameRemark;
      if (!member.name.empty()) {
        const EasyNames::Taken taken = memberNames.take(member.name);
        out.name = taken.name;
        if (taken.renamed) cNameRemark = std::string(member.name);
      }
      const std::optional<MemberType> type =
          memberType(member.type, owner + "_" + out.name, ownerCName + "." + std::string(member.name));
      if (!type) return false;
      out.typeName = type->name;
      out.elementSize = type->elementSize;
      out.dimensions = type->dimensions;
      const std::string cType = spelled != nullptr ? spelled->cType : std::string();
      const std::string comment = spelled != nullptr ? read_.commentAt(spelled->place) : std::string();
      out.remark = csemantics::joinRemarks({cNameRemark, cType, comment});
      into.push_back(std::move(out));
    }
    return true;
  }

  // `type` as a member of a data type; `madeName` names a record of the
  // text without a name of its own that the member's type is, and
  // `madeCName` is how C would reach it ("struct _X.member").
  std::optional<MemberType> memberType(Id type, const std::string& madeName, const std::string& madeCName) {
    MemberType out;
    while (const std::optional<DeclaredTypes::ArrayFacts> array = types_.arrayFacts(type)) {
      if (array->flexible) {
        out.dimensions.push_back(0);  // no size: the plan leaves it out
      } else if (array->count == 0) {
        return std::nullopt;
      } else {
        out.dimensions.push_back(array->count);
      }
      type = array->element;
    }
    const LaidType laid = types_.laid(type);
    if (laid.compilersDiffer || laid.size == 0) return std::nullopt;
    out.elementSize = laid.size;
    if (const std::optional<EasyType> basic = memberTypeOf(laid)) {
      out.name = std::string(easyTypeName(*basic));
      return out;
    }
    if (types_.recordFacts(type)) {
      if (const auto done = written_.find(type); done != written_.end()) {
        out.name = done->second;
        return out;
      }
      // A record of the text that no name of its own names (`struct { ... } member;`).
      const auto record = byType_.find(type);
      if (record == byType_.end()) return std::nullopt;
      if (write(records_[record->second], madeName, madeCName)) return std::nullopt;
      out.name = written_.at(type);
      return out;
    }
    // A record of the SDK's, written before the first data type that uses it.
    if (const std::optional<std::string> name = sdkDataType(laid, 0)) {
      out.name = *name;
      return out;
    }
    // A type of the SDK's or of another header's that no data type here
    // lays out: its bytes, of the compiler's size.
    out.name = std::string(easyTypeName(EasyType::Byte));
    out.dimensions.push_back(laid.size);
    out.elementSize = 1;
    return out;
  }

  // The data type of the SDK's record `laid`, written now if it was not:
  // its name, or none where the table's members do not lay it out here (a
  // bit-field, whose storage unit the table does not give, or a member of
  // no known type), which the caller writes as bytes then.
  std::optional<std::string> sdkDataType(const LaidType& laid, int depth) {
    const auto* sdk = dynamic_cast<const csemantics::SdkRecordTypes*>(types_.fallback());
    const csemantics::SdkRecord* record = sdk != nullptr ? sdk->recordOf(laid) : nullptr;
    if (record == nullptr || laid.size == 0 || laid.size != record->size || depth > kMostSdkNesting) {
      return std::nullopt;
    }
    // A tag and its typedef names share one list of members: one data type.
    const csemantics::SdkMember* const key = record->members.data();
    if (const auto done = sdkWritten_.find(key); done != sdkWritten_.end()) return done->second;
    std::vector<CMember> members;
    EasyNames memberNames;
    for (const csemantics::SdkMember& member : record->members) {
      const std::optional<csemantics::LaidMember> placed = sdk->findMember(laid, member.name);
      if (member.bitWidth != 0 || !placed || placed->offset != member.offset) return fail(key);
      CMember out;
      const EasyNames::Taken name = memberNames.take(member.name);
      out.name = name.name;
      out.offset = member.offset;
      out.remark = csemantics::joinRemarks({name.renamed ? member.name : std::string_view(), member.type});
      // The member's type, through arrays of any dimensions.
      LaidType type = placed->type;
      std::uint64_t elements = 1;
      while (type.kind == LaidType::Kind::Array && type.size != 0) {
        const std::optional<LaidType> element = sdk->elementOf(type);
        if (!element || element->size == 0 || type.size % element->size != 0) break;
        out.dimensions.push_back(type.size / element->size);
        elements *= type.size / element->size;
        type = *element;
      }
      std::optional<std::string> typeName;
      if (const std::optional<EasyType> basic = memberTypeOf(type)) {
        typeName = std::string(easyTypeName(*basic));
      } else if (type.kind == LaidType::Kind::Record) {
        typeName = sdkDataType(type, depth + 1);
      }
      if (typeName && type.size * elements == member.size) {
        out.typeName = *typeName;
        out.elementSize = type.size;
      } else {
        // Its bytes, of the compiler's size.
        out.typeName = std::string(easyTypeName(EasyType::Byte));
        out.elementSize = 1;
        out.dimensions.assign(1, member.size);
      }
      if (member.size == 0) return fail(key);
      members.push_back(std::move(out));
    }
    // "struct tagRECT" is written TAGRECT's way: as its tag.
    std::string_view cName = record->name;
    std::string_view easyName = cName;
    for (const std::string_view keyword : {"struct ", "union "}) {
      if (easyName.starts_with(keyword)) easyName.remove_prefix(keyword.size());
    }
    const EasyNames::Taken name = names_.take(easyName);
    sdkWritten_.emplace(key, name.name);
    const std::string size = "sizeof " + std::to_string(record->size);
    appendDataType(out_, name.name, csemantics::joinRemarks({cName, size}), planMembers(members, record->size));
    ++summary_.written;
    return name.name;
  }

  std::nullopt_t fail(const csemantics::SdkMember* key) {
    sdkWritten_.emplace(key, std::nullopt);
    return std::nullopt;
  }

  // How deep the SDK's records hold one another at most, here.
  static constexpr int kMostSdkNesting = 64;

  Text& out_;
  const csemantics::DefinitionList& read_;
  const DeclaredTypes& types_;
  const std::vector<RecordOfText>& records_;
  std::unordered_map<Id, std::size_t> byType_;
  std::unordered_map<Id, std::string> written_;  // the data type each record was written as
  // The SDK's records written, by their members; none for one that is not.
  std::unordered_map<const csemantics::SdkMember*, std::optional<std::string>> sdkWritten_;
  EasyNames names_;
  csemantics::DeclarationsSummary summary_;
};

DataTypesOfText::DataTypesOfText(Text& out, const csemantics::DefinitionList& read)
    : writer_(std::make_unique<DataTypesWriter>(out, read)) {}

DataTypesOfText::~DataTypesOfText() = default;

void DataTypesOfText::writeRecords() { writer_->run(); }

std::optional<std::string> DataTypesOfText::dataTypeOf(csemantics::DeclaredTypes::Id type) {
  return writer_->dataTypeOf(type);
}

const csemantics::DeclarationsSummary& DataTypesOfText::summary() const { return writer_->summary(); }

}  // namespace tavrin::datatypes
