#include "csemantics/RecordLayout.h"

#include <algorithm>

namespace tavrin::csemantics {
namespace {

std::uint64_t alignUp(std::uint64_t offset, std::uint32_t align) {
  return align <= 1 ? offset : (offset + align - 1) / align * align;
}

}  // namespace

std::uint32_t RecordLayout::alignmentOf(const FieldShape& field) const {
  std::uint32_t align = field.packed || shape_.packed ? 1 : std::max<std::uint32_t>(field.align, 1);
  align = std::max(align, field.aligned);
  if (shape_.pack != 0) align = std::min(align, shape_.pack);
  return align;
}

Placement RecordLayout::place(const FieldShape& field) {
  const std::uint32_t align = alignmentOf(field);
  if (shape_.isUnion) {
    // Every member at 0; a zero-width bit-field does nothing there.
    if (field.isBitField && field.width == 0) return {};
    align_ = std::max(align_, align);
    // A bit-field takes the bytes its bits need, rounded up to its
    // alignment: an 8-aligned long long :3 takes 8, under pack(2) it takes 2.
    end_ = std::max(end_, field.isBitField ? alignUp((field.width + 7) / 8, align) : field.size);
    return {};
  }
  if (field.isBitField && field.width == 0) {
    if (!unitOpen_) return {end_, 0};  // not after a bit-field: no effect at all
    // It aligns the record as its type, capped by `#pragma pack`, even in a
    // packed record, where it does not move the next member.
    std::uint32_t own = std::max<std::uint32_t>(field.align, 1);
    if (shape_.pack != 0) own = std::min(own, shape_.pack);
    unitOpen_ = false;
    end_ = alignUp(end_, align);
    align_ = std::max(align_, own);
    return {end_, 0};
  }
  align_ = std::max(align_, align);
  if (field.isBitField) {
    if (unitOpen_ && unitSize_ == field.size && unitBits_ + field.width <= field.size * 8) {
      const Placement placement{unitOffset_, unitBits_};
      unitBits_ += field.width;
      return placement;
    }
    unitOpen_ = true;
    unitOffset_ = alignUp(end_, align);
    unitSize_ = field.size;
    unitBits_ = field.width;
    end_ = unitOffset_ + field.size;
    return {unitOffset_, 0};
  }
  unitOpen_ = false;
  const std::uint64_t offset = alignUp(end_, align);
  end_ = offset + field.size;
  return {offset, 0};
}

RecordSize RecordLayout::finish() const {
  const std::uint32_t align = std::max(align_, shape_.aligned);
  return {alignUp(end_, align), align};
}

}  // namespace tavrin::csemantics
