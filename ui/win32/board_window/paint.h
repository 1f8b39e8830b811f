// The board window's painting: the board's face (every segment and its
// label, the numbers round it, the board's buttons) drawn once into a
// bitmap whenever the labels, the size or the DPI change, and each paint
// made of a part of that face with the last dart's mark and the selection
// over it, in a double buffer the size of the part painted. The labels'
// forms and heights are the core's (board_window/labels.h). Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "board_window/labels.h"
#include "board_window/status.h"
#include "board_window/view.h"
#include "ui/win32/gdi.h"

namespace velmorastine {

// The fonts a face needs: each height a label may take, level or turned,
// upright or in italics, and the numbers' and captions' heights.
constexpr int MostPainterFonts = 32;

struct BoardPainter {
  UINT dpi = 96;
  LabelSizes sizes = {};
  bool sized = false;
  wchar_t face[LF_FACESIZE] = L"";  // the labels' typeface, found once
  // Where a glyph's ink lies from its origin on the baseline (y down), and
  // its advance, as the font draws it; measured once per font.
  struct GlyphInk {
    bool measured;
    int advance;
    int left, top, right, bottom;  // left == right: no ink
  };
  static constexpr int GlyphCount = 95;  // the printable ASCII characters
  struct CachedFont {
    int height;
    bool italic;
    Font font;
    GlyphInk glyphs[GlyphCount];
  };
  CachedFont fonts[MostPainterFonts];
  int fontCount = 0;
  // The face shown, and what it shows; stale once the labels, the fonts
  // or the board changed, until a new one is done.
  Bitmap faceBitmap;
  SIZE faceSize = {0, 0};
  bool faceStale = true;
  std::uint32_t faceGeneration = 0;  // the model's generation it shows
  FittedLabel labels[KeyCount] = {};
  bool inherited[KeyCount] = {};
  // The new face being drawn, a part at a time: the one shown stays
  // until it is done.
  struct Job {
    bool running = false;
    int stage = 0;
    int next = 0;  // the next label to draw
    std::uint32_t generation = 0;
    SIZE size = {0, 0};
    Bitmap bitmap;
    FittedLabel labels[KeyCount] = {};
    bool inherited[KeyCount] = {};
  } job;
};

// The sizes for a board of this radius at this DPI; the fonts of other
// sizes go, and the face is stale. False when nothing changed, so that a
// flood of WM_SIZE of one size costs nothing.
bool SizePainter(BoardPainter& painter, UINT dpi, double radius);

// Begins a new face of the client's size for the model as it is now.
void StartFace(BoardPainter& painter, HDC like, const BoardView& view, SIZE client);
// Draws more of it, for about budget milliseconds (0: to the end); true
// once it is done and shown in place of the old one.
bool ContinueFace(BoardPainter& painter, HDC like, const BoardView& view, const Phrases& phrases,
                  const WindowLayout& layout, unsigned budget);
// The whole face at once.
void BuildFace(BoardPainter& painter, HDC like, const BoardView& view, const Phrases& phrases,
               const WindowLayout& layout, SIZE client);

// Paints part of the client area: the face, and where the dart's mark and
// the selection's outline lie, those over it in a double buffer of their
// size.
void PaintBoard(BoardPainter& painter, HDC target, const RECT& part, const BoardView& view,
                const WindowLayout& layout);

// A button's label as the face draws it (its form as fitted when the face
// was made), in the ink it takes over its segment's face.
void DrawButtonLabel(BoardPainter& painter, HDC dc, const BoardGeometry& geometry, int button);

// The client rectangle a button's segment covers, with room for its
// outline: what must be painted again when its mark or selection changes.
RECT ButtonBounds(const BoardGeometry& geometry, int button, UINT dpi);

// The window's background, beside the board.
constexpr COLORREF BoardSurround = RGB(28, 28, 28);

}  // namespace velmorastine
