// The canvas window: placement, loading and unloading, and the mouse
// drawing tool with its drawing file "draw.dat".
#pragma once
#include <cstdint>

#include "app/program.h"

namespace cx {

void wireCanvas(Program& p);

// The canvas window as designed: what a new window shows before the
// program changes it.
constexpr const char* CanvasDesignCaption = "Cerulox";
constexpr double CanvasDesignWidth = 4890, CanvasDesignHeight = 3270; // twips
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

// Samples the canvas into DrawGrid at the cell lattice.
void PictureToGrid(Program& p);

} // namespace cx
