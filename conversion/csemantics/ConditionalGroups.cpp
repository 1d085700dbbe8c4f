#include "csemantics/ConditionalGroups.h"

namespace tavrin::csemantics {

bool ConditionalGroups::wantsElif() const {
  if (frames_.empty()) return false;
  const Frame& frame = frames_.back();
  return frame.enclosingReads && !frame.branchTaken && !frame.sawElse;
}

void ConditionalGroups::setState(Frame& frame, State state) {
  if (frame.state == State::Skipped) --skippedDepth_;
  if (frame.state == State::Uncertain) uncertain_.pop_back();
  frame.state = state;
  if (state == State::Skipped) ++skippedDepth_;
  if (state == State::Uncertain) uncertain_.push_back({frame.uncertainLine, frame.why});
}

void ConditionalGroups::enterBranch(Condition condition, std::size_t line, Uncertainty why) {
  Frame& frame = frames_.back();
  if (!frame.enclosingReads || frame.branchTaken) {
    setState(frame, State::Skipped);
    return;
  }
  if (!condition) {
    // The chain's first unreadable condition is the one the remarks name.
    if (!frame.branchUncertain) {
      frame.uncertainLine = static_cast<std::uint32_t>(line);
      frame.why = why;
    }
    frame.branchUncertain = true;
    setState(frame, State::Uncertain);
    return;
  }
  if (!*condition) {
    setState(frame, State::Skipped);
    return;
  }
  // A true condition after one that could not be read: this branch is taken
  // only if that one was false, which no one knows.
  if (frame.branchUncertain) {
    setState(frame, State::Uncertain);
    return;
  }
  frame.branchTaken = true;
  setState(frame, State::Taken);
}

void ConditionalGroups::enterIf(Condition condition, std::size_t line, Uncertainty why) {
  const bool enclosingReads = reading();
  frames_.push_back(Frame{enclosingReads, false, false, false, State::Taken, 0, Uncertainty::Unreadable});
  enterBranch(enclosingReads ? condition : Condition(false), line, why);
}

ConditionalGroups::Frame* ConditionalGroups::continuedChain() {
  if (frames_.empty()) {
    ++problems_;
    return nullptr;
  }
  Frame& frame = frames_.back();
  if (frame.sawElse) {
    // After `#else`, nothing is read until the `#endif`.
    ++problems_;
    setState(frame, State::Skipped);
    return nullptr;
  }
  return &frame;
}

void ConditionalGroups::enterElif(Condition condition, std::size_t line, Uncertainty why) {
  if (continuedChain() == nullptr) return;
  enterBranch(wantsElif() ? condition : Condition(false), line, why);
}

void ConditionalGroups::enterElse(std::size_t line) {
  Frame* frame = continuedChain();
  if (frame == nullptr) return;
  frame->sawElse = true;
  enterBranch(Condition(true), line, Uncertainty::Unreadable);
}

void ConditionalGroups::leave() {
  if (frames_.empty()) {
    ++problems_;
    return;
  }
  setState(frames_.back(), State::Taken);
  frames_.pop_back();
}

void ConditionalGroups::finish() {
  while (!frames_.empty()) {
    ++problems_;
    leave();
  }
}

}  // namespace tavrin::csemantics
