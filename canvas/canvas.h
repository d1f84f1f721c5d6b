// The canvas window: placement, loading and unloading, and the mouse
// drawing tool with its drawing file "draw.dat".
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "program/program.h"

namespace cx {

void wireCanvas(Program& p);

// The canvas window as designed: what a new window shows before the
// program changes it.
constexpr const char* CanvasDesignCaption = "Cerulox";
constexpr double CanvasDesignWidth = 4890, CanvasDesignHeight = 3270; // twips
// The largest inner size of the canvas window, in pixels a side. The
// window, its image, DrawGrid and a run's planes all hold to it, whichever
// way the size was set: a run on a canvas this large stays under 1 GB.
constexpr int MaxCanvasSide = 8192;
// A side of the canvas's inner size in whole pixels, held to MaxCanvasSide.
int32_t canvasSide(double pixels);

// The canvas window, loaded (and placed by its Load handler) when it was not.
Form& canvasForm(Program& p);
// The canvas window's close: releases it; the next use loads it again.
void unloadCanvas(Program& p);

// The canvas window's event handlers.
void Form2_Load(Program& p);
void Form2_Unload(Program& p);
void Form2_KeyPress(Program& p, int keyAscii);
void Form2_Resize(Program& p);
void Form2_MouseDown(Program& p, int button, int shift, float x, float y);
void Form2_MouseMove(Program& p, int button, int shift, float x, float y);
void Form2_MouseUp(Program& p, int button, int shift, float x, float y);

// The drawing file in the program folder.
std::string drawFilePath(const Program& p);
// Creates the drawing file, empty, when there is none; one that cannot be
// made is left to the first shape or save that needs it.
void createDrawFile(const Program& p);

// Samples the canvas into DrawGrid at the cell lattice.
void PictureToGrid(Program& p);

// The eight values of one drawing record, in record order, as they were read
// from a file: button, shift, end x, end y, start x, start y, fill colour,
// pen colour.
using ShapeRecord = std::array<std::string, 8>;

// What a record draws, its values converted.
struct RecordShape {
    enum Kind { None, Line, Box, BoxFill, Circle } kind = None;
    int fillStyle = -1; // the fill style the shape sets; -1 leaves it
    float x = 0, y = 0, startX = 0, startY = 0, radius = 0;
    int32_t fillColour = 0, penColour = 0;
};
// Converts a record the way the replay does; a value that cannot be
// converted raises Type mismatch or Overflow.
RecordShape recordShape(const ShapeRecord& r);
// Draws one stored shape on the canvas as the drawing tool drew it, in copy
// pen with the record's colours.
void DrawShape(Program& p, const ShapeRecord& r);

} // namespace cx
