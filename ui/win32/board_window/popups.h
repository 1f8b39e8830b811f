// The board window's two small windows of its own, owned by it: the list
// of the settings' problems, in a read-only edit whose text can be
// selected and copied, and the question a map for a window title asks.
// Neither is modal: the utility's loop reads the board while they are
// open. Windows-only.
#pragma once

#include <windows.h>

namespace velmorastine {

// The problems window's class, and its edit's control id.
constexpr wchar_t ProblemsClassName[] = L"velmorastine.problems";
constexpr int ProblemsTextId = 1;
// The title question's class and its edit's control id.
constexpr wchar_t TitlePromptClassName[] = L"velmorastine.title";
constexpr int TitleTextId = 1;

// Shows the list with this text (UTF-8), made on first use, or shows it
// again with a new text. Returns the window.
HWND ShowProblems(HINSTANCE instance, HWND owner, HWND existing, const char* text);
// Sets the list's text, only when it changed.
void SetProblemsText(HWND problems, const char* text);

// Asks for a window title: the owner gets WM_COMMAND with
// TitleChosenCommand once one is given (read it with TakeTitle), or
// nothing when the question is cancelled.
constexpr WORD TitleChosenCommand = 0x7E01;
HWND AskTitle(HINSTANCE instance, HWND owner, HWND existing);
// The title given, in the ANSI code page the settings file is in; false
// when a character of it has no place there.
bool TakeTitle(HWND prompt, char* title, int capacity);

// Shared with the board window: the system's message font (a Japanese one
// on a Japanese system) at a DPI, and a string of the resource's language.
HFONT MessageFont(UINT dpi);
void LoadText(HINSTANCE instance, UINT id, wchar_t* text, int capacity);

}  // namespace velmorastine
