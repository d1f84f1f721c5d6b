/*
 * Plays the program's MIDI short messages on FluidSynth, either through the audio output or, when
 * a render file is named, into a WAV file advanced by render(). open makes the settings and the
 * synthesiser once, then on each open creates a driver or a file renderer and loads the first
 * readable sound font once. handle_ of 1 marks it open, and shortMsg and close act only for that
 * handle. close drops the output and resets the synthesiser, keeping the settings, synthesiser and
 * font; the destructor frees whatever remains.
 */
#include "desktop/fluidsynth_midi.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <unistd.h>

#include <cstdio>

namespace cx::qt {

namespace {

// Discards every library log message; open installs it for each level.
void quietLog(int, const char*, void*) {}

// Runs f with standard error sent to /dev/null: the audio libraries below
// the synthesiser report a missing sound card there at length.
template <class F>
auto withoutStderr(F f) {
    // Pending output is flushed first so it still reaches the real standard error.
    std::fflush(stderr);
    int saved = dup(2);
    int null = ::open("/dev/null", O_WRONLY);
    // If either descriptor fails, standard error is left as it is and f still runs.
    if (saved >= 0 && null >= 0) dup2(null, 2);
    auto r = f();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, 2);
        ::close(saved);
    }
    if (null >= 0) ::close(null);
    return r;
}

} // namespace

FluidSynthMidi::FluidSynthMidi(std::vector<std::string> soundFonts, std::string renderFile)
    : soundFonts_(std::move(soundFonts)), renderFile_(std::move(renderFile)) {
    // These paths are tried in order by open; the first readable one that loads wins.
    if (soundFonts_.empty())
        soundFonts_ = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};
}

// Outputs are deleted before the synthesiser, and the synthesiser before the settings it was made
// from.
FluidSynthMidi::~FluidSynthMidi() {
    if (driver_) delete_fluid_audio_driver(driver_);
    if (renderer_) delete_fluid_file_renderer(renderer_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

uint32_t FluidSynthMidi::open(int) {
    // The device number is ignored. A second open while open returns the same handle and creates
    // nothing.
    if (handle_) return handle_;
    // When new_fluid_settings fails, settings_ stays null and every later open tries again.
    if (!settings_) {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, quietLog, nullptr);
        settings_ = new_fluid_settings();
        if (settings_) {
            // The gain and file options are set before the synthesiser is created from these
            // settings.
            fluid_settings_setnum(settings_, "synth.gain", Gain);
            if (!renderFile_.empty()) {
                fluid_settings_setstr(settings_, "audio.file.name", renderFile_.c_str());
                fluid_settings_setstr(settings_, "audio.file.type", "wav");
                fluid_settings_setstr(settings_, "audio.file.format", "s16");
            }
            synth_ = new_fluid_synth(settings_);
        }
    }
    if (!synth_) {
        std::fprintf(stderr, "cerulox: MIDI: the synthesiser could not be created; notes are not played\n");
        return 0;
    }
    if (!renderFile_.empty()) {
        renderer_ = new_fluid_file_renderer(synth_);
        if (!renderer_) {
            std::fprintf(stderr, "cerulox: MIDI: %s could not be written; notes are not played\n", renderFile_.c_str());
            return 0;
        }
    } else {
        driver_ = withoutStderr([this] { return new_fluid_audio_driver(settings_, synth_); });
        if (!driver_) {
            std::fprintf(stderr, "cerulox: MIDI: no audio output could be opened; notes are not played\n");
            return 0;
        }
    }
    // The font loads once across opens. The third argument 1 makes its presets apply to the
    // channels.
    if (!fontLoaded_) {
        for (const std::string& f : soundFonts_) {
            if (access(f.c_str(), R_OK) != 0) continue;
            if (fluid_synth_sfload(synth_, f.c_str(), 1) != FLUID_FAILED) {
                fontLoaded_ = true;
                break;
            }
        }
        if (!fontLoaded_) {
            // With no font loaded, the output just made is released, so a later open starts over
            // from here.
            if (driver_) delete_fluid_audio_driver(driver_);
            if (renderer_) delete_fluid_file_renderer(renderer_);
            driver_ = nullptr;
            renderer_ = nullptr;
            std::fprintf(stderr, "cerulox: MIDI: no General MIDI sound font could be loaded; notes are not played\n");
            return 0;
        }
    }
    handle_ = 1;
    return handle_;
}

void FluidSynthMidi::shortMsg(uint32_t handle, uint32_t msg) {
    if (!handle_ || handle != handle_) return; // not open: dropped
    // The low byte is the status with the channel in its low nibble; bytes 1 and 2 are data,
    // masked to 7 bits. For example, 0x00403C90 is note-on, channel 0, key 60, velocity 64.
    const int status = static_cast<int>(msg & 0xFF);
    const int chan = status & 0x0F;
    const int d1 = static_cast<int>((msg >> 8) & 0x7F);
    const int d2 = static_cast<int>((msg >> 16) & 0x7F);
    switch (status & 0xF0) {
    case 0x90:
        // A note-on with velocity 0 is treated as a note-off.
        if (d2 == 0) fluid_synth_noteoff(synth_, chan, d1);
        else fluid_synth_noteon(synth_, chan, d1, d2);
        break;
    case 0x80: fluid_synth_noteoff(synth_, chan, d1); break;
    case 0xB0: fluid_synth_cc(synth_, chan, d1, d2); break;
    case 0xC0: fluid_synth_program_change(synth_, chan, d1); break;
    default: break; // other messages are not used
    }
}

void FluidSynthMidi::close(uint32_t handle) {
    if (!handle_ || handle != handle_) return;
    if (driver_) delete_fluid_audio_driver(driver_);
    if (renderer_) delete_fluid_file_renderer(renderer_); // completes the file
    driver_ = nullptr;
    renderer_ = nullptr;
    fluid_synth_system_reset(synth_); // silence and default programmes for the next open
    handle_ = 0;
}

void FluidSynthMidi::render(double ms) {
    if (!renderer_) return;
    double rate = 44100;
    // These defaults stand when the settings cannot be read.
    int period = 64;
    fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
    fluid_settings_getint(settings_, "audio.period-size", &period);
    // Fractional frames carry over between calls. At 44100 Hz with 64-frame blocks, 10 ms adds 441
    // frames: 6 blocks are written and 57 frames wait for the next call.
    pendingFrames_ += ms * rate / 1000.0;
    while (pendingFrames_ >= period) {
        // A failed block stops rendering and leaves the rest pending.
        if (fluid_file_renderer_process_block(renderer_) != FLUID_OK) return;
        pendingFrames_ -= period;
    }
}

} // namespace cx::qt
