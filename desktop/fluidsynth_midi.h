// MIDI output through the FluidSynth software synthesiser with the General
// MIDI sound font from the system's packages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <fluidsynth/types.h>

#include "platform/midi.h"

namespace cx::qt {

class FluidSynthMidi : public MidiBackend {
public:
    // soundFonts: the files tried in turn; empty: the system's GM sound fonts.
    explicit FluidSynthMidi(std::vector<std::string> soundFonts = {});
    ~FluidSynthMidi() override;
    FluidSynthMidi(const FluidSynthMidi&) = delete;
    FluidSynthMidi& operator=(const FluidSynthMidi&) = delete;

    // Opens the default audio output; 0 (after one line on standard error)
    // when there is none or no sound font loads.
    uint32_t open(int device) override;
    void shortMsg(uint32_t handle, uint32_t msg) override;
    // Releases the audio output; the loaded sound font is kept for the next open.
    void close(uint32_t handle) override;

private:
    std::vector<std::string> soundFonts_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    bool fontLoaded_ = false;
    uint32_t handle_ = 0;
};

} // namespace cx::qt
