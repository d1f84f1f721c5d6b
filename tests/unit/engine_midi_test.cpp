// The MIDI output procedures and their message words.
#include <gtest/gtest.h>

#include "canvas/midi.h"
#include "tests/driver/driver.h"

TEST(MidiWords, NoteOnAndProgramChange) {
    EXPECT_EQ(cx::noteOnWord(60, 1, 20), 0x143C90);
    EXPECT_EQ(cx::noteOnWord(111, 2, 29), 0x1D6F91);
    EXPECT_EQ(cx::noteOnWord(30, 1, 0), 0x1E90); // velocity 0 is sent as it comes
    EXPECT_EQ(cx::noteOnWord(60, 0, 20), 0x143C8F); // channel 0: status &H8F
    EXPECT_EQ(cx::programChangeWord(2, 24), 0x18C1);
    EXPECT_EQ(cx::programChangeWord(1, 123), 0x7BC0);
}

TEST(MidiProcedures, SendOnlyWhileOpen) {
    cx::Driver d;
    d.run("load\n");
    // nothing open yet: dropped, and the close has no effect
    EXPECT_EQ(d.run("call MidiNote 60 1 20\ncall MidiClose\nmidi\nvar hMidiOut\n"), "(none)\n0\n");
    EXPECT_EQ(d.midi().closes, 0);
    EXPECT_EQ(d.run("call MidiOpen\ncall MidiNote 60 1 20\ncall MidiProgram 2 24\nmidi\nvar MidiPortOpen\n"),
              "143C90 0018C1\nTrue\n");
    EXPECT_EQ(d.midi().opens, 1);
    // closed twice: the device is closed once; the handle stays as it was
    EXPECT_EQ(d.run("call MidiClose\ncall MidiClose\ncall MidiNote 60 1 20\nmidi\nvar hMidiOut\n"), "(none)\n1\n");
    EXPECT_EQ(d.midi().closes, 1);
}

TEST(MidiProcedures, FailedOpenGoesOnSilently) {
    cx::Driver d;
    d.run("load\n");
    d.midi().failOpen = true;
    EXPECT_EQ(d.run("call MidiOpen\ncall MidiNote 60 1 20\ncall MidiClose\nmidi\nmessages\nvar MidiPortOpen\n"),
              "(none)\n(none)\nFalse\n");
    EXPECT_EQ(d.midi().closes, 0);
}
