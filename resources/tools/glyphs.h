#pragma once

class QPainter;

// The program's flat icon set, drawn with QPainter in a 32 x 32 design square (the painter is scaled to the
// size wanted). One glyph per command id; false for a command without one.
bool DrawGlyph(QPainter& p, int command);
// The hand cursor (32 x 32, hot spot in the middle).
void DrawHandCursor(QPainter& p);
