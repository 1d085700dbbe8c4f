/*
 * Keeps one frame per open conditional chain on a stack, and every branch passes through
 * enterBranch, which picks its state from the enclosing reading, the earlier branches and its own
 * condition. setState is where a frame's state changes, so skippedDepth_, uncertain_ and defaults_
 * follow the frames; leave returns a frame to a state counted in none of them before popping it.
 */
#include "csemantics/ConditionalGroups.h"

namespace tavrin::csemantics {

bool ConditionalGroups::wantsElif() const {
  if (frames_.empty()) return false;
  const Frame& frame = frames_.back();
  return frame.enclosingReads && !frame.branchTaken && !frame.sawElse;
}

std::optional<std::size_t> ConditionalGroups::defaultsLine() const {
  if (defaults_.empty()) return std::nullopt;
  // Skipped lines count only directly in the first group of the chain.
  if (!reading() && !(skippedDepth_ == 1 && holdsDefaults(frames_.back()) && frames_.back().firstBranch)) {
    return std::nullopt;
  }
  return defaults_.back();
}

// The old state's counts are dropped before the new state is set and added after, because
// holdsDefaults reads the state.
void ConditionalGroups::setState(Frame& frame, State state) {
  if (frame.state == State::Skipped) --skippedDepth_;
  if (frame.state == State::Uncertain) uncertain_.pop_back();
  if (holdsDefaults(frame)) defaults_.pop_back();
  frame.state = state;
  if (state == State::Skipped) ++skippedDepth_;
  if (state == State::Uncertain) uncertain_.push_back({frame.uncertainLine, frame.why});
  if (holdsDefaults(frame)) defaults_.push_back(frame.defaultsLine);
}

void ConditionalGroups::enterBranch(Condition condition, std::size_t line, Uncertainty why) {
  Frame& frame = frames_.back();
  // Leaving the first group changes holdsDefaults, so the entry is removed under the old flag and
  // put back only if the frame still holds one.
  if (frame.firstBranch) {
    if (holdsDefaults(frame)) defaults_.pop_back();
    frame.firstBranch = false;
    if (holdsDefaults(frame)) defaults_.push_back(frame.defaultsLine);
  }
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
  frames_.push_back(Frame{enclosingReads, false, false, false, false, false, State::Taken, 0, Uncertainty::Unreadable});
  // Under a skipped group the condition is forced false, so the new frame is Skipped too and
  // skippedDepth_ stays above zero.
  enterBranch(enclosingReads ? condition : Condition(false), line, why);
}

void ConditionalGroups::enterDefaults(std::size_t line) {
  enterIf(false, line);
  Frame& frame = frames_.back();
  if (!frame.enclosingReads) return;
  frame.defaults = true;
  frame.firstBranch = true;
  frame.defaultsLine = static_cast<std::uint32_t>(line);
  defaults_.push_back(frame.defaultsLine);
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
  // As a true condition, an `#else` is Uncertain after an unreadable condition, Skipped after a
  // taken branch, else Taken.
  enterBranch(Condition(true), line, Uncertainty::Unreadable);
}

void ConditionalGroups::leave() {
  if (frames_.empty()) {
    ++problems_;
    return;
  }
  Frame& frame = frames_.back();
  if (holdsDefaults(frame)) defaults_.pop_back();
  // Clearing defaults first keeps setState(Taken) from pushing a new entry for a frame about to
  // go.
  frame.defaults = false;
  setState(frame, State::Taken);
  frames_.pop_back();
}

void ConditionalGroups::finish() {
  // Each frame still open counts as one problem and is closed as an `#endif` would close it.
  while (!frames_.empty()) {
    ++problems_;
    leave();
  }
}

}  // namespace tavrin::csemantics
