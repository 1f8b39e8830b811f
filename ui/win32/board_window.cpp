#include "ui/win32/board_window.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

#include "app/board_view.h"
#include "app/foreground_program.h"
#include "platform/win32/win32_platform.h"
#include "res/resource.h"
#include "settings/settings.h"

namespace {

constexpr wchar_t ClassName[] = L"velmorastine.board";
constexpr int ComboId = 1;
constexpr int StatusId = 2;
// The right-click menu's items, returned by TrackPopupMenu.
constexpr UINT MenuNoKey = 1;
constexpr UINT MenuBuiltIn = 2;
constexpr UINT MenuFirstProgram = 100;
constexpr int MaxPrograms = 32;
constexpr int PhraseCount = static_cast<int>(Phrase::Count);
// The resource script numbers the phrases from 220 to 236.
static_assert(IDS_PHRASE_FIRST == 220 && PhraseCount == 17, "the phrases' string ids");
constexpr int PhraseCapacity = 256;         // UTF-8 bytes of one phrase
constexpr UINT MessageDpiChanged = 0x02E0;  // WM_DPICHANGED
constexpr double Pi = 3.14159265358979323846;

// Sizes at 96 DPI, scaled by the window's DPI.
constexpr int Margin = 8;
constexpr int ComboHeight = 24;
constexpr int StatusHeight = 40;
constexpr int StartWidth = 760;
constexpr int StartHeight = 640;

// The board's own colours, and the marks plainly apart from them.
constexpr COLORREF Surround = RGB(28, 28, 28);
constexpr COLORREF DarkSingle = RGB(24, 24, 24);
constexpr COLORREF LightSingle = RGB(236, 222, 186);
constexpr COLORREF Red = RGB(196, 32, 36);
constexpr COLORREF Green = RGB(20, 130, 60);
constexpr COLORREF Wire = RGB(150, 150, 150);
constexpr COLORREF ControlFace = RGB(90, 90, 96);
constexpr COLORREF Mark = RGB(30, 144, 255);
constexpr COLORREF Outline = RGB(255, 215, 0);
constexpr COLORREF OwnOnDark = RGB(255, 255, 255);
constexpr COLORREF OwnOnLight = RGB(0, 0, 0);
constexpr COLORREF Inherited = RGB(140, 140, 140);

// Everything the window keeps, in one record reached through its user
// data: made with the window, freed with it (WM_NCDESTROY).
struct BoardContext {
  HINSTANCE instance;
  BoardView* view;
  bool* taken;  // set once the window holds the record, while it is made
  HWND combo = nullptr;
  HWND status = nullptr;
  UINT dpi = 96;
  BoardGeometry geometry = {};
  RECT boardArea = {};
  HFONT uiFont = nullptr;     // the selector and the status line
  HFONT labelFont = nullptr;  // the single segments' and buttons' keys
  HFONT innerFont = nullptr;  // the inner singles' keys, where the sectors narrow
  HFONT thinFont = nullptr;   // the trebles' and doubles' keys
  HFONT numberFont = nullptr;
  HBRUSH surround = nullptr;
  bool swallowKeyUp = false;  // Alt or F10 became a key: its release opens no menu
  Phrases phrases = {};
  char phraseText[PhraseCount][PhraseCapacity] = {};
  wchar_t statusShown[640] = L"";
  // The combo's rows: [KEYCODE], the file's maps, a pending map, the
  // choice of a new one.
  int comboMaps = 0;
  bool comboPending = false;
  char programs[MaxPrograms][MAX_PATH] = {};
};

BoardContext* ContextOf(HWND window) {
  return reinterpret_cast<BoardContext*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int Scale(const BoardContext& c, int pixels) { return MulDiv(pixels, static_cast<int>(c.dpi), 96); }

// GetDpiForWindow where the system has it (Windows 10 1607 on), else the
// screen's DPI.
UINT WindowDpi(HWND window) {
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto call = user32 != nullptr ? reinterpret_cast<GetDpiForWindowCall>(reinterpret_cast<void*>(
                                      GetProcAddress(user32, "GetDpiForWindow")))
                                : nullptr;
  UINT dpi = call != nullptr ? call(window) : 0;
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
  }
  return dpi != 0 ? dpi : 96;
}

void Utf8ToWide(const char* text, wchar_t* wide, int capacity) {
  if (MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, capacity) == 0) wide[0] = L'\0';
}

// A string of the resource's language, as the menus are chosen.
void LoadText(HINSTANCE instance, UINT id, wchar_t* text, int capacity) {
  if (LoadStringW(instance, id, text, capacity) == 0) text[0] = L'\0';
}

void LoadPhrases(BoardContext& c) {
  for (int i = 0; i < PhraseCount; ++i) {
    wchar_t wide[PhraseCapacity];
    LoadText(c.instance, IDS_PHRASE_FIRST + i, wide, PhraseCapacity);
    char* utf8 = c.phraseText[i];
    if (wide[0] == L'\0' ||
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, PhraseCapacity, nullptr, nullptr) == 0)
      lstrcpynA(utf8, EnglishPhrases.text[i], PhraseCapacity);
    c.phrases.text[i] = utf8;
  }
}

void DeleteFonts(BoardContext& c) {
  for (HFONT* font : {&c.uiFont, &c.labelFont, &c.innerFont, &c.thinFont, &c.numberFont}) {
    if (*font != nullptr) DeleteObject(*font);
    *font = nullptr;
  }
}

HFONT FontOfHeight(const LOGFONTW& base, int height, LONG weight) {
  LOGFONTW font = base;
  font.lfHeight = -(height > 6 ? height : 6);
  font.lfWidth = 0;
  font.lfWeight = weight;
  font.lfQuality = CLEARTYPE_QUALITY;
  return CreateFontIndirectW(&font);
}

// The system's message font (a Japanese one on a Japanese system), at the
// window's DPI; the board's fonts follow the board's size.
void MakeFonts(BoardContext& c) {
  DeleteFonts(c);
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  LOGFONTW base = {};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != FALSE)
    base = metrics.lfMessageFont;
  else
    lstrcpynW(base.lfFaceName, L"Tahoma", LF_FACESIZE);
  c.uiFont = FontOfHeight(base, Scale(c, 12), FW_NORMAL);
  const double r = c.geometry.radius;
  c.labelFont = FontOfHeight(base, static_cast<int>(r * 0.075), FW_BOLD);
  c.innerFont = FontOfHeight(base, static_cast<int>(r * 0.06), FW_BOLD);
  c.thinFont =
      FontOfHeight(base, static_cast<int>(r * (TrebleOuterRadius - TrebleInnerRadius)), FW_NORMAL);
  c.numberFont = FontOfHeight(base, static_cast<int>(r * 0.11), FW_BOLD);
  if (c.combo != nullptr) SendMessageW(c.combo, WM_SETFONT, reinterpret_cast<WPARAM>(c.uiFont), 0);
  if (c.status != nullptr)
    SendMessageW(c.status, WM_SETFONT, reinterpret_cast<WPARAM>(c.uiFont), 0);
}

void Layout(HWND window, BoardContext& c) {
  RECT client;
  GetClientRect(window, &client);
  const int margin = Scale(c, Margin);
  const int comboWidth = Scale(c, 320);
  MoveWindow(c.combo, margin, margin, comboWidth, Scale(c, ComboHeight) + Scale(c, 200), TRUE);
  const int statusTop = client.bottom - margin - Scale(c, StatusHeight);
  MoveWindow(c.status, margin, statusTop, client.right - 2 * margin, Scale(c, StatusHeight), TRUE);
  c.boardArea = {client.left + margin, margin + Scale(c, ComboHeight) + margin,
                 client.right - margin, statusTop - margin};
  c.geometry =
      LayOutBoard({c.boardArea.left, c.boardArea.top, c.boardArea.right, c.boardArea.bottom});
  MakeFonts(c);
}

// The status line's text, set only when it changed, so a refresh without
// a change costs no repaint.
void ShowStatus(BoardContext& c) {
  char utf8[640];
  StatusText(*c.view, c.phrases, utf8, sizeof utf8);
  wchar_t wide[640];
  Utf8ToWide(utf8, wide, 640);
  if (lstrcmpW(wide, c.statusShown) == 0) return;
  lstrcpynW(c.statusShown, wide, 640);
  SetWindowTextW(c.status, wide);
}

void Repaint(HWND window, BoardContext& c) {
  ShowStatus(c);
  InvalidateRect(window, &c.boardArea, FALSE);
}

// The combo's rows, from the model's maps.
void FillSelector(BoardContext& c) {
  SendMessageW(c.combo, CB_RESETCONTENT, 0, 0);
  wchar_t text[MAX_PATH + 2];
  LoadText(c.instance, IDS_ALL_PROGRAMS, text, MAX_PATH);
  SendMessageW(c.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  const GameMaps* maps = c.view->maps;
  c.comboMaps = maps != nullptr ? maps->count : 0;
  for (int i = 0; i < c.comboMaps; ++i) {
    wchar_t name[MAX_PATH];
    Utf8ToWide(maps->maps[i].section, name, MAX_PATH);
    SendMessageW(c.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  c.comboPending = c.view->map.pending;
  if (c.comboPending) {
    wchar_t name[MAX_PATH];
    Utf8ToWide(c.view->map.section, name, MAX_PATH);
    SendMessageW(c.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  // A new map needs the maps' record to keep it in.
  if (maps != nullptr) {
    LoadText(c.instance, IDS_NEW_MAP, text, MAX_PATH);
    SendMessageW(c.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  const int selected = c.view->map.pending ? c.comboMaps + 1 : c.view->map.index + 1;
  SendMessageW(c.combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

struct ProgramSearch {
  BoardContext* context;
  int count;
};

// The file name of the program that owns a visible top-level window, read
// as the program in front is read at a stroke.
BOOL CALLBACK NoteProgram(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ProgramSearch*>(parameter);
  if (search->count >= MaxPrograms || !IsWindowVisible(window) ||
      GetWindow(window, GW_OWNER) != nullptr)
    return TRUE;
  Win32Foreground programs;
  const std::uint32_t processId = programs.ProcessId(window);
  if (processId == 0 || processId == GetCurrentProcessId()) return TRUE;
  char path[MAX_PATH];
  if (!programs.Process(processId, path, sizeof path).named) return TRUE;
  Win32ModulePath codePage;
  const char* name = FileNameOf(path, codePage);
  for (int i = 0; i < search->count; ++i)
    if (lstrcmpiA(search->context->programs[i], name) == 0) return TRUE;
  lstrcpynA(search->context->programs[search->count++], name, MAX_PATH);
  return TRUE;
}

// "New map for a running program…": a menu of the programs with a visible
// window; the chosen one's map is selected, written with its first key.
void ChooseProgram(HWND window, BoardContext& c) {
  ProgramSearch search{&c, 0};
  EnumWindows(NoteProgram, reinterpret_cast<LPARAM>(&search));
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  for (int i = 0; i < search.count; ++i) {
    wchar_t name[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, c.programs[i], -1, name, MAX_PATH);
    AppendMenuW(menu, MF_STRING, MenuFirstProgram + i, name);
  }
  if (search.count == 0) {
    wchar_t none[128];
    LoadText(c.instance, IDS_NO_PROGRAMS, none, 128);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, none);
  }
  RECT combo;
  GetWindowRect(c.combo, &combo);
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, combo.left, combo.bottom,
                                     0, window, nullptr);
  DestroyMenu(menu);
  if (chosen >= MenuFirstProgram && chosen < MenuFirstProgram + static_cast<UINT>(search.count))
    SelectProgram(*c.view, c.programs[chosen - MenuFirstProgram]);
}

void OnSelectorChange(HWND window, BoardContext& c) {
  const int row = static_cast<int>(SendMessageW(c.combo, CB_GETCURSEL, 0, 0));
  if (row <= 0) {
    SelectMap(*c.view, -1);
  } else if (row <= c.comboMaps) {
    SelectMap(*c.view, row - 1);
  } else if (!(c.comboPending && row == c.comboMaps + 1)) {
    ChooseProgram(window, c);
  }
  FillSelector(c);
  SetFocus(window);  // keys are the board's again
  Repaint(window, c);
}

// A right-click on a segment: no key, or the built-in one.
void ShowKeyMenu(HWND window, BoardContext& c, int x, int y) {
  const int button = ButtonAtPoint(c.geometry, x, y);
  if (button < 0) return;
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  wchar_t text[128];
  LoadText(c.instance, IDS_MENU_NO_KEY, text, 128);
  AppendMenuW(menu, MF_STRING, MenuNoKey, text);
  wchar_t format[96];
  LoadText(c.instance, IDS_MENU_BUILT_IN, format, 96);
  char label[24];
  KeyLabel(KeyTable[button].defaultCode, label, sizeof label);
  wchar_t name[24];
  Utf8ToWide(label[0] != '\0' ? label : c.phrases[Phrase::NoKey], name, 24);
  wsprintfW(text, format, name);
  AppendMenuW(menu, MF_STRING, MenuBuiltIn, text);
  POINT at = {x, y};
  ClientToScreen(window, &at);
  const UINT chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
  DestroyMenu(menu);
  if (chosen == MenuNoKey) SetNoKey(*c.view, button);
  if (chosen == MenuBuiltIn) SetBuiltInKey(*c.view, button);
  if (chosen != 0) FillSelector(c);  // a new map may have been written
  Repaint(window, c);
}

// --- Painting ---------------------------------------------------------

POINT PointAt(const BoardGeometry& g, double degrees, double radii) {
  const double a = degrees * Pi / 180.0;
  return {static_cast<LONG>(std::lround(g.centreX + std::sin(a) * radii * g.radius)),
          static_cast<LONG>(std::lround(g.centreY - std::cos(a) * radii * g.radius))};
}

void Ellipse(HDC dc, const BoardGeometry& g, double radii) {
  const int r = static_cast<int>(std::lround(radii * g.radius));
  ::Ellipse(dc, g.centreX - r, g.centreY - r, g.centreX + r + 1, g.centreY + r + 1);
}

// One segment of a sector's ring as a polygon: the outer arc clockwise,
// the inner one back.
void SegmentPolygon(HDC dc, const BoardGeometry& g, int sector, const RingBand& band) {
  constexpr int Steps = 6;
  POINT points[2 * (Steps + 1)];
  const double from = sector * SectorDegrees - SectorDegrees / 2.0;
  for (int i = 0; i <= Steps; ++i) {
    const double a = from + SectorDegrees * i / Steps;
    points[i] = PointAt(g, a, band.outer);
    points[2 * Steps + 1 - i] = PointAt(g, a, band.inner);
  }
  Polygon(dc, points, 2 * (Steps + 1));
}

COLORREF FaceOf(const BoardPlace& place) {
  const int sector = SectorIndexOf(place.number);
  const bool dark = sector % 2 == 0;  // the 20's sector is dark, with red rings
  switch (place.ring) {
    case Ring::SingleInner:
    case Ring::SingleOuter:
      return dark ? DarkSingle : LightSingle;
    case Ring::Treble:
    case Ring::Double:
      return dark ? Red : Green;
    case Ring::SingleBull:
      return Green;
    case Ring::DoubleBull:
      return Red;
    default:
      return ControlFace;
  }
}

// Draws one button's shape in the brush and pen selected.
void DrawShape(HDC dc, const BoardGeometry& g, int button) {
  const BoardPlace place = BoardLayout[button];
  switch (place.ring) {
    case Ring::SingleBull:
      Ellipse(dc, g, SingleBullRadius);
      return;
    case Ring::DoubleBull:
      Ellipse(dc, g, DoubleBullRadius);
      return;
    case Ring::Up:
    case Ring::Down:
    case Ring::Enter: {
      const ViewRect& r = g.controls[static_cast<int>(place.ring) - static_cast<int>(Ring::Up)];
      const int round = (r.bottom - r.top) / 3;
      RoundRect(dc, r.left, r.top, r.right, r.bottom, round, round);
      return;
    }
    case Ring::None:
      return;
    default:
      SegmentPolygon(dc, g, SectorIndexOf(place.number), BandOf(place.ring));
      return;
  }
}

// Where a button's label is centred.
POINT LabelPoint(const BoardGeometry& g, int button) {
  const BoardPlace place = BoardLayout[button];
  switch (place.ring) {
    case Ring::SingleBull:
      return PointAt(g, 0.0, -(DoubleBullRadius + SingleBullRadius) / 2.0);
    case Ring::DoubleBull:
      return {g.centreX, g.centreY};
    case Ring::Up:
    case Ring::Down:
    case Ring::Enter: {
      const ViewRect& r = g.controls[static_cast<int>(place.ring) - static_cast<int>(Ring::Up)];
      return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    default: {
      // The inner singles narrow to the bull: their keys sit out where the
      // segment is wider.
      const RingBand band = BandOf(place.ring);
      const double share = place.ring == Ring::SingleInner ? 0.72 : 0.5;
      return PointAt(g, SectorIndexOf(place.number) * SectorDegrees,
                     band.inner + share * (band.outer - band.inner));
    }
  }
}

void DrawCentred(HDC dc, POINT at, const char* utf8, int halfWidth) {
  wchar_t text[32];
  Utf8ToWide(utf8, text, 32);
  RECT box = {at.x - halfWidth, at.y - halfWidth, at.x + halfWidth, at.y + halfWidth};
  DrawTextW(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawLabel(HDC dc, const BoardContext& c, int button, COLORREF face) {
  const SegmentLabel label = LabelOf(*c.view, button);
  if (label.text[0] == '\0') return;
  const Ring ring = BoardLayout[button].ring;
  const bool thin = ring == Ring::Treble || ring == Ring::Double || ring == Ring::DoubleBull ||
                    ring == Ring::SingleBull;
  SelectObject(dc, thin ? c.thinFont : ring == Ring::SingleInner ? c.innerFont : c.labelFont);
  const bool light = face == LightSingle;
  SetTextColor(dc, label.inherited ? Inherited : (light ? OwnOnLight : OwnOnDark));
  DrawCentred(dc, LabelPoint(c.geometry, button), label.text,
              static_cast<int>(c.geometry.radius * 0.3));
}

void PaintBoard(HDC dc, const BoardContext& c, const RECT& client) {
  HBRUSH surround = CreateSolidBrush(Surround);
  FillRect(dc, &client, surround);
  DeleteObject(surround);
  const BoardGeometry& g = c.geometry;
  if (g.radius < 1.0) return;
  SetBkMode(dc, TRANSPARENT);

  // The black ring of numbers.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, black);
  Ellipse(dc, g, 1.2);
  SelectObject(dc, c.numberFont);
  SetTextColor(dc, RGB(255, 255, 255));
  for (int i = 0; i < SectorCount; ++i) {
    char number[4];
    wsprintfA(number, "%d", SectorOrder[i]);
    const POINT at = PointAt(g, i * SectorDegrees, (1.0 + 1.2) / 2.0);
    DrawCentred(dc, at, number, static_cast<int>(g.radius * 0.1));
  }

  const int markButton = c.view->hasDart ? c.view->lastDart.button : -1;
  HPEN wire = CreatePen(PS_SOLID, 1, Wire);
  SelectObject(dc, wire);
  for (int b = 0; b < KeyCount; ++b) {
    const BoardPlace place = BoardLayout[b];
    if (place.ring == Ring::None) continue;
    const COLORREF face = b == markButton ? Mark : FaceOf(place);
    HBRUSH brush = CreateSolidBrush(face);
    SelectObject(dc, brush);
    // The bulls lie over the inner singles' inner edge; draw them last.
    if (place.ring != Ring::SingleBull && place.ring != Ring::DoubleBull) DrawShape(dc, g, b);
    SelectObject(dc, black);
    DeleteObject(brush);
  }
  for (int b : {81, 80}) {
    HBRUSH brush = CreateSolidBrush(b == markButton ? Mark : FaceOf(BoardLayout[b]));
    SelectObject(dc, brush);
    DrawShape(dc, g, b);
    SelectObject(dc, black);
    DeleteObject(brush);
  }

  // The controls' names above them.
  SelectObject(dc, c.thinFont);
  SetTextColor(dc, RGB(220, 220, 220));
  static const char* const ControlNames[3] = {"UP", "DOWN", "ENTER"};
  for (int i = 0; i < 3; ++i) {
    const ViewRect& r = g.controls[i];
    RECT above = {r.left, r.top - (r.bottom - r.top) / 3, r.right, r.top};
    wchar_t name[8];
    Utf8ToWide(ControlNames[i], name, 8);
    DrawTextW(dc, name, -1, &above, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  }

  for (int b = 0; b < KeyCount; ++b) {
    const BoardPlace place = BoardLayout[b];
    if (place.ring == Ring::None) continue;
    DrawLabel(dc, c, b, b == markButton ? Mark : FaceOf(place));
  }

  // The segment that awaits its key: outlined, over everything.
  if (c.view->selected >= 0) {
    HPEN outline = CreatePen(PS_SOLID, Scale(c, 3), Outline);
    SelectObject(dc, outline);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    DrawShape(dc, g, c.view->selected);
    SelectObject(dc, wire);
    DeleteObject(outline);
  }

  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(wire);
  DeleteObject(black);
}

// Painted into a bitmap first, then copied at once: a mark never flickers.
void OnPaint(HWND window, const BoardContext& c) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    HGDIOBJ oldFont = SelectObject(memory, c.labelFont);
    PaintBoard(memory, c, client);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldFont);
    SelectObject(memory, old);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  EndPaint(window, &paint);
}

// --- Messages ---------------------------------------------------------

LRESULT OnCreate(HWND window, BoardContext& c) {
  c.dpi = WindowDpi(window);
  c.surround = CreateSolidBrush(Surround);
  LoadPhrases(c);
  c.combo =
      CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 0,
                      0, 0, 0, window, reinterpret_cast<HMENU>(ComboId), c.instance, nullptr);
  c.status = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0,
                             0, 0, window, reinterpret_cast<HMENU>(StatusId), c.instance, nullptr);
  if (c.combo == nullptr || c.status == nullptr) return -1;
  FillSelector(c);
  Layout(window, c);
  ShowStatus(c);
  return 0;
}

// A key press: the selected segment's new key, or Esc to hide the window.
LRESULT OnKeyDown(HWND window, BoardContext& c, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto scanCode = static_cast<std::uint8_t>((lParam >> 16) & 0xFF);
  const bool extended = ((lParam >> 24) & 1) != 0;
  const std::uint8_t key = KeyOfPress(static_cast<std::uint8_t>(wParam), scanCode, extended);
  if (PressKey(*c.view, key)) {
    c.swallowKeyUp = message == WM_SYSKEYDOWN || key == VK_F10;
    FillSelector(c);  // a new map may have been written
    Repaint(window, c);
    return 0;
  }
  if (wParam == VK_ESCAPE) {
    ShowWindow(window, SW_HIDE);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK BoardProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  BoardContext* c = ContextOf(window);
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      auto* made = static_cast<BoardContext*>(create->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
      if (made != nullptr && made->taken != nullptr) *made->taken = true;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (c != nullptr) {
        DeleteFonts(*c);
        if (c->surround != nullptr) DeleteObject(c->surround);
        delete c;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      break;
  }
  if (c == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      return OnCreate(window, *c);
    case WM_SIZE:
      Layout(window, *c);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      OnPaint(window, *c);
      return 0;
    case WM_CTLCOLORSTATIC:
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(235, 235, 235));
      SetBkColor(reinterpret_cast<HDC>(wParam), Surround);
      return reinterpret_cast<LRESULT>(c->surround);
    case WM_LBUTTONDOWN:
      SetFocus(window);
      ClickAt(*c->view, c->geometry, static_cast<short>(LOWORD(lParam)),
              static_cast<short>(HIWORD(lParam)));
      Repaint(window, *c);
      return 0;
    case WM_RBUTTONUP:
      ShowKeyMenu(window, *c, static_cast<short>(LOWORD(lParam)),
                  static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return OnKeyDown(window, *c, message, wParam, lParam);
    case WM_SYSKEYUP:
      if (c->swallowKeyUp) {
        c->swallowKeyUp = false;
        return 0;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_SYSCHAR:
      // Alt with a letter became a key: no beep, no menu.
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == ComboId && HIWORD(wParam) == CBN_SELCHANGE)
        OnSelectorChange(window, *c);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {Scale(*c, 360), Scale(*c, 320)};
      return 0;
    }
    case MessageDpiChanged: {
      c->dpi = HIWORD(wParam);
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Layout(window, *c);
      return 0;
    }
    case WM_CLOSE:
      // Hidden, not destroyed: showing it again costs nothing. A key
      // awaited is called off.
      CancelSelection(*c->view);
      ShowStatus(*c);
      ShowWindow(window, SW_HIDE);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool RegisterBoardClass(HINSTANCE instance) {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance, ClassName, &existing) != FALSE) return true;
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = BoardProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_MAIN));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.lpszClassName = ClassName;
  return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

void BoardWindow::Show(BoardView* view) {
  HINSTANCE instance = static_cast<HINSTANCE>(instance_);
  HWND window = static_cast<HWND>(window_);
  if (window == nullptr) {
    if (!RegisterBoardClass(instance)) return;
    auto* context = new (std::nothrow) BoardContext{};
    if (context == nullptr) return;
    bool taken = false;
    context->instance = instance;
    context->view = view;
    context->taken = &taken;
    wchar_t title[128];
    LoadText(instance, IDS_BOARD_TITLE, title, 128);
    // Its size at the screen's DPI, but never more than fits the work
    // area: at 150 % on a small screen the board shrinks, it is not cut off.
    const UINT dpi = WindowDpi(nullptr);
    int width = MulDiv(StartWidth, dpi, 96);
    int height = MulDiv(StartHeight, dpi, 96);
    RECT work = {};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) != FALSE) {
      width = std::min<int>(width, (work.right - work.left) * 9 / 10);
      height = std::min<int>(height, (work.bottom - work.top) * 9 / 10);
    }
    window =
        CreateWindowExW(0, ClassName, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                        CW_USEDEFAULT, width, height, nullptr, nullptr, instance, context);
    // The record is the window's once WM_NCCREATE took it: a window that
    // failed later freed it at WM_NCDESTROY.
    if (window == nullptr) {
      if (!taken) delete context;
      return;
    }
    context->taken = nullptr;
    window_ = window;
  } else if (BoardContext* c = ContextOf(window)) {
    FillSelector(*c);
    ShowStatus(*c);
  }
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(window);
}

bool BoardWindow::InFront() {
  HWND window = static_cast<HWND>(window_);
  return window != nullptr && IsWindowVisible(window) && GetForegroundWindow() == window;
}

void BoardWindow::Refresh() {
  HWND window = static_cast<HWND>(window_);
  if (window == nullptr) return;
  if (BoardContext* c = ContextOf(window)) Repaint(window, *c);
}

void BoardWindow::Close() {
  HWND window = static_cast<HWND>(window_);
  window_ = nullptr;
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}
