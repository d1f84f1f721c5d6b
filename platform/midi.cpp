/*
 * A test MIDI backend that records the messages sent through the one handle it keeps open. It
 * counts opens and closes, and failOpen makes open return 0.
 */
#include "platform/midi.h"

namespace cx {

uint32_t RecordingMidi::open(int) {
    ++opens;
    if (failOpen) return 0;
    // Each open gives a new handle, so sends to an earlier handle are dropped from then on.
    openHandle_ = next_++;
    return openHandle_;
}

void RecordingMidi::shortMsg(uint32_t handle, uint32_t msg) {
    if (handle == 0 || handle != openHandle_) return; // not open: dropped
    messages.push_back(msg);
}

void RecordingMidi::close(uint32_t handle) {
    ++closes;
    if (handle != 0 && handle == openHandle_) openHandle_ = 0;
}

std::vector<uint32_t> RecordingMidi::take() {
    std::vector<uint32_t> out;
    out.swap(messages);
    return out;
}

} // namespace cx
