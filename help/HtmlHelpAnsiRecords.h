#pragma once
// Windows only: the viewer's records as its 8-bit entry point HtmlHelpA reads them. htmlhelp.h
// declares them with TCHAR texts, which a Unicode build (Qt's default on Windows) makes wide.

#include <windows.h>

#include <htmlhelp.h>

struct AnsiAkLink {
    int cbStruct;
    BOOL fReserved;
    LPCSTR pszKeywords;
    LPCSTR pszUrl;
    LPCSTR pszMsgText;
    LPCSTR pszMsgTitle;
    LPCSTR pszWindow;
    BOOL fIndexOnFail;
};
static_assert(sizeof(AnsiAkLink) == sizeof(HH_AKLINK));

struct AnsiPopup {
    int cbStruct;
    HINSTANCE hinst;
    UINT idString;
    LPCSTR pszText;
    POINT pt;
    COLORREF clrForeground;
    COLORREF clrBackground;
    RECT rcMargins;
    LPCSTR pszFont;
};
static_assert(sizeof(AnsiPopup) == sizeof(HH_POPUP));
