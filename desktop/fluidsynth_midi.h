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
    // The synthesiser's gain. The program's voices play with velocities of
    // 0 to 29, which FluidSynth's default gain (0.2) leaves near -50 dBFS;
    // at this gain a run of the start-up settings peaks near -20 dBFS (over
    // ten seconds and over a minute alike), well clear of full scale.
    static constexpr double Gain = 5.0;

    // soundFonts: the files tried in turn; empty: the system's GM sound fonts.
    // renderFile: when given, open() writes the sound into this WAV file at
    // the pace render() sets, instead of playing it on the audio output.
    explicit FluidSynthMidi(std::vector<std::string> soundFonts = {}, std::string renderFile = {});
    ~FluidSynthMidi() override;
    FluidSynthMidi(const FluidSynthMidi&) = delete;
    FluidSynthMidi& operator=(const FluidSynthMidi&) = delete;

    // Opens the default audio output; 0 (after one line on standard error)
    // when there is none or no sound font loads.
    uint32_t open(int device) override;
    void shortMsg(uint32_t handle, uint32_t msg) override;
    // Releases the audio output (or closes the render file); the loaded sound
    // font is kept for the next open.
    void close(uint32_t handle) override;
    // With a render file open: renders the next ms milliseconds of sound.
    void render(double ms);

private:
    std::vector<std::string> soundFonts_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    std::string renderFile_;
    fluid_file_renderer_t* renderer_ = nullptr;
    double pendingFrames_ = 0; // of render(), less than one block
    bool fontLoaded_ = false;
    uint32_t handle_ = 0;
};

} // namespace cx::qt
