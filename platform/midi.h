// MIDI output: open the default synthesiser (device -1), send short
// messages, close. Backends: a recording one for tests and the driver, a
// software synthesiser for the desktop program.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cx {

class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    // Returns a non-zero handle, or 0 when no output could be opened.
    virtual uint32_t open(int device) = 0;
    // Send a packed short message (status | data1 << 8 | data2 << 16).
    virtual void shortMsg(uint32_t handle, uint32_t msg) = 0;
    virtual void close(uint32_t handle) = 0;
};

// Records every message sent through an open handle.
class RecordingMidi : public MidiBackend {
public:
    uint32_t open(int device) override;
    void shortMsg(uint32_t handle, uint32_t msg) override;
    void close(uint32_t handle) override;
    std::vector<uint32_t> messages; // since the last take()
    std::vector<uint32_t> take();
    int opens = 0, closes = 0;
    bool failOpen = false;

private:
    uint32_t next_ = 1;
    uint32_t openHandle_ = 0;
};

// A backend that never opens (sends are dropped).
class SilentMidi : public MidiBackend {
public:
    uint32_t open(int) override { return 0; }
    void shortMsg(uint32_t, uint32_t) override {}
    void close(uint32_t) override {}
};

} // namespace cx
